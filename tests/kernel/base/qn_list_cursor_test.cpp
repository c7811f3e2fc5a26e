#include "kernel/base/qn_list_cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel/base/qn_reference_list.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnpran.h"

using namespace qnlab;

namespace {

std::u16string route_at(const qnlist& list, int32_t index)
{
    return static_cast<const qnpran*>(list.get_item(index))->get_route_text().c_str();
}

}  // namespace

TEST(QnListCursor, AppendStoresClonesAndCopiesKeepThePosition)
{
    qn_list_cursor cursor;
    EXPECT_EQ(cursor.position, 0);
    qnpran first(u"d.A.x");
    first.value.value.assign(u"12");
    first.flag = 1;
    EXPECT_EQ(cursor.append(&first), 0);
    EXPECT_EQ(cursor.append(std::make_unique<qnpran>(u"d.B.y").get()), 1);
    EXPECT_NE(cursor.get_item(0), &first);
    cursor.position = 1;

    const qn_list_cursor copy(cursor);
    EXPECT_EQ(copy.position, 1);
    ASSERT_EQ(copy.get_count(), 2);
    EXPECT_EQ(route_at(copy, 1), u"d.B.y");
    const auto* pran = static_cast<const qnpran*>(copy.get_item(0));
    EXPECT_EQ(std::u16string(pran->value.value.c_str()), u"12");
    EXPECT_EQ(pran->flag, 1);

    qn_list_cursor assigned;
    assigned = cursor;
    EXPECT_EQ(assigned.position, 1);
    EXPECT_EQ(assigned.get_count(), 2);

    std::unique_ptr<qn_object> clone(cursor.clone());
    auto* cloned = dynamic_cast<qn_list_cursor*>(clone.get());
    ASSERT_NE(cloned, nullptr) << "a clone stays a cursor";
    EXPECT_EQ(cloned->position, 1);
    EXPECT_EQ(route_at(*cloned, 0), u"d.A.x");
}

TEST(QnListCursor, PresetAnswerIsNeverEmptyAndResetKeepsIt)
{
    qnpran pran(u"");
    EXPECT_FALSE(pran.is_empty());
    pran.value.value.assign(u"v");
    pran.reset();
    EXPECT_EQ(std::u16string(pran.value.value.c_str()), u"v");
}

TEST(QnReferenceList, AddTakesOrClonesAndCloneKeepsTheClass)
{
    qn_reference_list list;
    auto* owned = new qnlong(1);
    EXPECT_EQ(list.add(owned, true), 0);
    EXPECT_EQ(list.get_item(0), owned);
    qnlong borrowed(2);
    EXPECT_EQ(list.add(&borrowed, false), 1);
    EXPECT_NE(list.get_item(1), &borrowed);
    std::unique_ptr<qn_object> clone(list.clone());
    EXPECT_NE(dynamic_cast<qn_reference_list*>(clone.get()), nullptr);
}
