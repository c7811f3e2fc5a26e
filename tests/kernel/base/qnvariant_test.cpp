#include "kernel/base/qnvariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"

using namespace qnlab;

TEST(QnVariant, GetSlotCreatesCachesAndFindsAgain) {
  qnvariant record;
  EXPECT_EQ(record.get_slot_count(), 1);
  qn_object* dtp = record.get_slot(4, "dtp", QN_CLASS_LONG);
  ASSERT_NE(dtp, nullptr);
  EXPECT_EQ(dtp->get_class_id(), QN_CLASS_LONG);
  EXPECT_STREQ(dtp->name.c_str(), "dtp");
  EXPECT_EQ(record.get_slot_count(), 5) << "the table grows to the slot";
  EXPECT_EQ(record.slot_index(4), 0);
  EXPECT_EQ(record.slot_index(2), -1);

  // A cached slot is not searched by name again: a renamed item is still found through it.
  dtp->name.assign("renamed");
  EXPECT_EQ(record.get_slot(4, "dtp", QN_CLASS_LONG), dtp);
  EXPECT_EQ(record.get_items().get_count(), 1);
}

TEST(QnVariant, GetSlotTakesAnItemReadFromAFileByName) {
  qnvariant record;
  record.add_named("other", new qnstring(u"x"), true);
  record.add_named("so", new qnlong(7), true);
  qn_object* so = record.get_slot(8, "so", QN_CLASS_LONG);
  EXPECT_EQ(so, record.get_items().get_item(1));
  EXPECT_EQ(record.slot_index(8), 1);
}

TEST(QnVariant, GetSlotWithoutAClassGivesNull) {
  qnvariant record;
  EXPECT_EQ(record.get_slot(1, "dat", QN_CLASS_INVALID), nullptr);
  EXPECT_EQ(record.get_slot(1, "dat", QN_CLASS_DATA), nullptr) << "not built in this library";
  EXPECT_EQ(record.slot_index(1), -1);
  EXPECT_EQ(record.get_items().get_count(), 0);
}

TEST(QnVariant, FindByNameIsExact) {
  qnvariant record;
  record.add_named("", new qnlong(), true);
  record.add_named("id", new qnlong(), true);
  EXPECT_EQ(record.find_by_name("id"), 1);
  EXPECT_EQ(record.find_by_name("ID"), -1);
  EXPECT_EQ(record.find_by_name(""), -1);
  EXPECT_EQ(record.find_by_name(nullptr), -1);
}

// The search tells names apart by their cached hash and length before (and for keys of up to four bytes
// instead of) their text: every key must still find exactly the first item strcmp finds, including names
// that share a hash with the key but differ in length, names that extend the key, and renamed items.
TEST(QnVariant, FindByNameFindsWhatAComparisonOfTheTextsFinds) {
  std::vector<std::string> names;
  const std::string alphabet = "adnm\x7f\xc3";
  for (char a : alphabet) {
    names.emplace_back(1, a);
    for (char b : alphabet) {
      names.push_back(std::string{a, b});
      for (char c : alphabet) {
        names.push_back(std::string{a, b, c});
        for (char d : alphabet) names.push_back(std::string{a, b, c, d});
      }
    }
  }
  for (const char* longer : {"datum", "nam.x", "vlva1", "incv", "quest", "query", "a_much_longer_item_name"}) {
    names.emplace_back(longer);
  }
  qnvariant record;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Every name twice, so the first of equal names must be the one found; unnamed items in between.
    record.add_named(names[i].c_str(), new qnlong(), true);
    if (i % 7 == 0) record.add_named("", new qnlong(), true);
  }
  for (std::size_t i = 0; i < names.size(); i += 3) record.add_named(names[i].c_str(), new qnlong(), true);
  // A renamed item answers to its new name only.
  record.get_items().get_item(0)->name.assign("renamed");
  std::vector<std::string> keys = names;
  keys.insert(keys.end(), {"renamed", "dat\x01", "datu", "a_much_longer_item_nam", "x", "dddd"});
  const auto by_text = [&record](const char* key) {
    for (int32_t i = 0; i < record.get_items().get_count(); ++i) {
      const qn_object* item = record.get_items().get_item(i);
      if (item != nullptr && !item->name.empty() && std::strcmp(item->name.c_str(), key) == 0) return i;
    }
    return -1;
  };
  for (const std::string& key : keys) EXPECT_EQ(record.find_by_name(key.c_str()), by_text(key.c_str())) << key;
}

TEST(QnVariant, AssignCopiesItemsAndSlotsAndResetKeepsItems) {
  qnvariant source;
  source.name.assign("rec");
  source.add_at_slot(3, "lead", new qnlong(5), true);
  qnvariant copy(source);
  EXPECT_STREQ(copy.name.c_str(), "rec");
  EXPECT_EQ(copy.slot_index(3), 0);
  auto* lead = static_cast<qnlong*>(copy.get_slot(3, "lead", QN_CLASS_LONG));
  ASSERT_NE(lead, nullptr);
  EXPECT_NE(lead, source.get_items().get_item(0));
  EXPECT_EQ(lead->value, 5);
  EXPECT_FALSE(copy.is_empty());

  copy.reset();
  EXPECT_EQ(copy.get_items().get_count(), 1);
  EXPECT_EQ(lead->value, 0);
  EXPECT_TRUE(copy.is_empty());

  std::unique_ptr<qn_object> clone(source.clone());
  EXPECT_EQ(clone->get_class_id(), QN_CLASS_VARIANT);
  EXPECT_EQ(static_cast<qnvariant*>(clone.get())->slot_index(3), 0);
}
