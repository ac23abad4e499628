#include "platform/Object.h"

namespace engine {

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<bool>(true)), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() { *life_ = false; }

}  // namespace engine
