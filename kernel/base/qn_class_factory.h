// Creates an empty kernel object from its class id (binary form) or from its XML class tag.
// The document classes built on this base register their constructors when they are linked in.
#pragma once

#include <cstdint>

#include "kernel/base/qn_object.h"
#include "kernel/base/qn_result.h"

namespace qnlab {

// A new, empty object of the class, owned by the caller; null for id 0 (a legal null item, result
// untouched) and for an id without a class (-32 with the id in the message).
qn_object* qn_class_factory(int32_t class_id, qn_result& result);

// The id of the class whose tag is the part of tag before its first "."; 0 when none matches.
uint8_t qn_class_id_from_tag(const char* tag);

// The XML tag of a class id, or null.
const char* qn_class_tag(int32_t class_id);

qn_object* qn_create_object_by_tag(const char* tag, qn_result& result);
qn_object* qn_create_object(int32_t class_id);

// Makes class_id (2 to 19) create its objects through create; returns false for other ids.
// Called once at start-up by the library that defines the class.
using qn_object_creator = qn_object* (*)();
bool qn_register_class(int32_t class_id, qn_object_creator create);

}  // namespace qnlab
