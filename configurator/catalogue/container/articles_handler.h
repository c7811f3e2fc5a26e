// Reader of the article file: the articles with their plain and language-dependent attributes, and the
// reference groups. Attributes nested in an article go to that article; elsewhere they are attached by
// their own article number. Language attributes of every language are stored.
#pragma once

#include <string>
#include <vector>

#include "configurator/catalogue/container/parser_base.h"
#include "configurator/catalogue/records/article_language_attribute.h"
#include "configurator/catalogue/records/shared_text.h"

class CArticle;

class CArticlesHandler : public CParserBase {
 public:
  void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
  // A broken file keeps what was read before the break, the current article's attributes included.
  void fatalError(const xercesc::SAXParseException& error) override;

 private:
  void StartArticle(const xercesc::Attributes& attrs);
  // Hands the current article the attributes gathered for it, in the order they were read.
  void StoreAttributes();

  // The article being read, as stored in the container's list (which keeps it in place while the file is
  // read); null outside an article.
  CArticle* CurrentArticle = nullptr;
  // Its number as the stored article holds it, for the attributes to share.
  CSharedText CurrentNumber;
  // The attributes of the current article, gathered until its end so that its lists are made once with room
  // for all of them (and for the price a price file adds), instead of growing record by record. Their memory
  // serves every article.
  std::vector<CArticleAttribute> Attributes;
  std::vector<CArticleLanguageAttribute> LanguageAttributes;
  // The attribute values read so far: a value repeated across the file is stored once.
  CSharedTextPool Values;
};
