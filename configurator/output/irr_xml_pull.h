// The irrXML pull parser behind a small interface of our own: irrXML's header does not compile as
// C++20, so only irr_xml_pull.cpp includes it (built as C++17). irrXML reports no errors and reads past
// the end of a document cut off inside a tag, so a document reaches it only after a check of its own
// that every construct is complete and every element closed.
#pragma once

#include <memory>
#include <string>

class CIrrXmlPull {
 public:
  enum Node { NODE_NONE, NODE_ELEMENT, NODE_ELEMENT_END, NODE_TEXT, NODE_OTHER };

  // IsValid is false when the document fails CheckDocument or irrXML could not be created.
  explicit CIrrXmlPull(const std::string& bytes);
  CIrrXmlPull(const CIrrXmlPull&) = delete;
  CIrrXmlPull& operator=(const CIrrXmlPull&) = delete;
  ~CIrrXmlPull();

  bool IsValid() const;
  // One root element; tags, attributes (name="value" or name='value'), end tags, comments, processing
  // instructions and CDATA sections all complete; every element closed in order; no NUL byte and no
  // document type declaration. A UTF-8 byte order mark may come first.
  static bool CheckDocument(const std::string& bytes);
  // The next node; false at the end of the data.
  bool Read();
  Node GetNodeType() const;
  // Never null.
  const char* GetNodeName() const;
  const char* GetNodeData() const;
  bool IsEmptyElement() const;
  int GetAttributeCount() const;
  const char* GetAttributeName(int index) const;
  const char* GetAttributeValue(int index) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> Parser;
};
