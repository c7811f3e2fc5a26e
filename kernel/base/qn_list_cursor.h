// List of preset answers with a read position; a document consumes one preset answer per question.
#pragma once

#include <cstdint>

#include "kernel/base/qnlist.h"

namespace qnlab {

class qn_list_cursor : public qnlist {
public:
    // Read position, 0 after construction.
    int32_t position = 0;

    qn_list_cursor() = default;
    qn_list_cursor(const qn_list_cursor& source) = default;
    qn_list_cursor& operator=(const qn_list_cursor& source) = default;

    // Appends a clone of object at the end.
    int32_t append(const qn_object* object) { return set_item(-1, const_cast<qn_object*>(object), false); }

    qn_object* clone() const override { return new qn_list_cursor(*this); }
};

}  // namespace qnlab
