#include <gtest/gtest.h>

#include <string>

#include "file_test_support.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qn_xml_reader.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnstring.h"
#include "kernel/base/qnvariant.h"

using namespace qnlab;
using qn_test::test_folder;
using qn_test::wide;

namespace {

// A leaf that writes a fixed tag and value, or fails when told to.
class leaf : public qnlong {
public:
    explicit leaf(const char* leaf_name, bool fails = false) : failing(fails) { name.assign(leaf_name); }
    void write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                              qn_astring& value) override
    {
        if (failing) {
            result.code = -4;
            return;
        }
        tag.append_dotted("lo");
        value.assign("5");
        qn_object::write_xml_attributes(result, tag, attributes, value);
    }
    bool failing;
};

// The XML text an object writes (behind the prolog), taken from the encrypted file it is saved in.
std::string written(qn_object& object, int32_t* code = nullptr)
{
    const std::u16string path = wide(test_folder() / "objects.qn3");
    qn_file file;
    EXPECT_EQ(file.open_write(path.c_str(), qn_file::mode_xml_write).code, 1);
    qn_result result;
    object.write_xml(result, file);
    if (code != nullptr)
        *code = result.code;
    EXPECT_EQ(file.close().code, 1);
    EXPECT_EQ(file.open_read(path.c_str()).code, 1);
    std::string text(reinterpret_cast<const char*>(file.get_read_buffer()), file.get_read_length());
    return text.substr(text.find('\n') + 1);
}

struct plain_reader : qn_xml_data_reader {
    void read(qn_result&, qn_file&, qn_object*) override {}
};

qn_result read_into(qn_object& root, const std::string& xml)
{
    plain_reader handler;
    qn_xml_reader reader(xml.data(), xml.size(), "test", &handler, &root);
    qn_result result;
    reader.parse(result);
    return result;
}

TEST(qn_object_xml_storage, WritesElementsAndContainers)
{
    leaf count("count");
    EXPECT_EQ(written(count), "<count t=\"lo\" v=\"5\" />\n");

    qnlist empty;
    EXPECT_EQ(written(empty), "");

    qnlist list;
    list.name.assign("items");
    list.set_item(-1, new leaf("a"), true);
    list.set_item(-1, nullptr, true);
    auto* inner = new qnlist();
    inner->set_item(-1, new leaf("b"), true);
    list.set_item(-1, inner, true);
    EXPECT_EQ(written(list), "<items t=\"li\">\n<a t=\"lo\" v=\"5\" />\n<li>\n<b t=\"lo\" v=\"5\" />\n</li>\n</items>\n");

    qnvariant record;
    record.get_items().set_item(-1, new qnlong(0), true);  // empty: left out
    EXPECT_EQ(written(record), "<vr>\n</vr>\n");
}

TEST(qn_object_xml_storage, AFailingItemStopsTheContainer)
{
    qnlist list;
    list.set_item(-1, new leaf("a"), true);
    list.set_item(-1, new leaf("bad", true), true);
    list.set_item(-1, new leaf("c"), true);
    int32_t code = 0;
    const std::string text = written(list, &code);
    EXPECT_EQ(code, -4);
    EXPECT_EQ(text.find("<c"), std::string::npos);
}

TEST(qn_object_xml_storage, ReadsListsElementByElement)
{
    qnlist list;
    list.set_item(-1, new qnlong(9), true);  // replaced: reading starts afresh
    ASSERT_EQ(read_into(list, "<li><st v=\"a\" /><n t=\"lo\" v=\"4\" /><li><st /></li></li>").code, 1);
    ASSERT_EQ(list.get_count(), 3);
    EXPECT_NE(dynamic_cast<qnstring*>(list.get_item(0)), nullptr);
    EXPECT_STREQ(list.get_item(0)->name.c_str(), "st");
    EXPECT_NE(dynamic_cast<qnlong*>(list.get_item(1)), nullptr);
    EXPECT_STREQ(list.get_item(1)->name.c_str(), "n");
    auto* inner = dynamic_cast<qnlist*>(list.get_item(2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->get_count(), 1);

    struct failure {
        const char* xml;
        int32_t code;
    };
    const failure failures[] = {
        {"<li><x t=\"\" /></li>", -31},
        {"<li><a /><zz t=\"unknown\" /></li>", -32},
    };
    for (const failure& f : failures) {
        qnlist target;
        EXPECT_EQ(read_into(target, f.xml).code, f.code) << f.xml;
    }
    qnlist target;
    qn_result result;
    qn_astring tag("st");
    qn_xml_attribute_list attributes;
    qn_astring value;
    target.read_xml(result, tag, attributes, value, -1);
    EXPECT_EQ(result.code, -29);
    target.read_xml(result, tag, attributes, value, 2);
    EXPECT_EQ(result.code, -2);
}

TEST(qn_object_xml_storage, RecordsTakeKnownFieldsByName)
{
    qnvariant record;
    record.add_at_slot(0, "count", new qnlong(0), true);
    qn_object* field = record.get_items().get_item(0);
    ASSERT_EQ(read_into(record, "<vr><count t=\"lo\" v=\"3\" /><other t=\"st\" v=\"x\" /></vr>").code, 1);
    EXPECT_EQ(record.get_items().get_item(0), field);  // the known field is read in place
    ASSERT_EQ(record.get_items().get_count(), 2);
    EXPECT_STREQ(record.get_items().get_item(1)->name.c_str(), "other");
}

}  // namespace
