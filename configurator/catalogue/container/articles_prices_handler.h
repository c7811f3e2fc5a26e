// Reader of the price XML file: the currency and release date of the list and one price per article,
// stored as the article's attribute of type 20. A file is taken whole or not at all: prices are
// collected while it is read and handed to the container only when the file has been read to its end.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "configurator/catalogue/container/parser_base.h"
#include "configurator/catalogue/records/article_attribute.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/shared_text.h"

class CArticlesPricesHandler : public CParserBase {
 public:
  // What one price file holds; currency and release date only when the file names them.
  struct Prices {
    bool HasCurrency = false;
    std::wstring Currency;
    bool HasReleaseDate = false;
    std::wstring ReleaseDate;
    // A deque, so that a large list neither moves while it is read nor stays whole while it is handed over.
    std::deque<CArticleAttribute> Attributes;
  };

  void startDocument() override;
  void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override;
  // Hands the prices to the container, when there is one.
  void endDocument() override;

  // Prices of articles the list holds share the article's number instead of holding a copy; the list must
  // outlive the parse. Without one, the container's article list is used when the handler has a container.
  void ShareNumbersWith(CArticleList* articles) { Articles = articles; }

  const Prices& GetPrices() const { return Read; }
  // Hands over what was read; the handler keeps nothing.
  Prices TakePrices() { return std::exchange(Read, Prices()); }

  // Sets currency and release date and offers each price to its article, which keeps a price it
  // already has. Answers the numbers of the articles that took a price.
  static std::vector<std::wstring> Apply(const Prices& prices, CDataContainer& container);
  // Apply for prices the caller gives up: each price's own copy of its number is let go as soon as the
  // price is offered, and the numbers answered are the articles' own shared texts.
  static std::vector<CSharedText> Apply(Prices&& prices, CDataContainer& container);

 private:
  Prices Read;
  // The prices read so far: a price repeated across the file is stored once.
  CSharedTextPool Values;
  CArticleList* Articles = nullptr;
};
