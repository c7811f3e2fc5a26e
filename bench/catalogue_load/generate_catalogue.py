#!/usr/bin/env python3
"""Writes the demo catalogue scaled to a number of articles (default 50,000) into a data folder.

Every demo article is repeated with a numbered article number, with its attributes, its placements in the
product groups and its price; settings, texts, groups and reference groups stay as in the demo.
Usage: generate_catalogue.py TARGET_FOLDER [ARTICLES]
"""
import os
import re
import shutil
import sys

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'demo', 'catalogue', 'XML')


def numbered(text, number, copy):
    return text.replace('"%s"' % number, '"%s-%05d"' % (number, copy))


def main():
    target = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
    xml = os.path.join(target, 'XML')
    os.makedirs(xml, exist_ok=True)
    shutil.copy(os.path.join(DEMO, 'Vep_XML_allgemein.xml'), xml)

    with open(os.path.join(DEMO, 'Vep_XML_Artikel.xml'), encoding='utf-8') as f:
        articles_text = f.read()
    blocks = re.findall(r'  <artikel .*?</artikel>\n', articles_text, re.S)
    numbers = [re.search(r'artikelnr="([^"]+)"', block).group(1) for block in blocks]
    copies = {number: [] for number in numbers}
    head, tail = articles_text.split(blocks[0], 1)
    tail = tail[tail.index(blocks[-1]) + len(blocks[-1]):]
    with open(os.path.join(xml, 'Vep_XML_Artikel.xml'), 'w', encoding='utf-8') as out:
        out.write(head)
        for i in range(count):
            block = blocks[i % len(blocks)]
            number = numbers[i % len(blocks)]
            copy = i // len(blocks)
            copies[number].append(copy)
            out.write(numbered(block, number, copy))
        out.write(tail)

    placement = re.compile(r'^(\s*)<artikeleinordnung artikelnr="([^"]+)" pgid="(\d+)" sprache="(\d+)" pos="\d+"/>$')
    with open(os.path.join(DEMO, 'Vep_XML_PG.xml'), encoding='utf-8') as f, \
            open(os.path.join(xml, 'Vep_XML_PG.xml'), 'w', encoding='utf-8') as out:
        position = 0
        for line in f:
            match = placement.match(line.rstrip('\n'))
            if not match:
                out.write(line)
                continue
            indent, number, group, language = match.groups()
            for copy in copies.get(number, []):
                position += 1
                out.write('%s<artikeleinordnung artikelnr="%s-%05d" pgid="%s" sprache="%s" pos="%d"/>\n'
                          % (indent, number, copy, group, language, position))

    price = re.compile(r'^(\s*<price artnr=")([^"]+)(".*)$')
    with open(os.path.join(DEMO, 'Vep_XML_Prices.xml'), encoding='utf-8') as f, \
            open(os.path.join(xml, 'Vep_XML_Prices.xml'), 'w', encoding='utf-8') as out:
        for line in f:
            match = price.match(line.rstrip('\n'))
            if not match:
                out.write(line)
                continue
            for copy in copies.get(match.group(2), []):
                out.write('%s%s-%05d%s\n' % (match.group(1), match.group(2), copy, match.group(3)))


if __name__ == '__main__':
    main()
