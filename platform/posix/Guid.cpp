#include "platform/Guid.h"

#include <uuid/uuid.h>

namespace vnl::platform {

bool createGuid(unsigned char bytes[16]) {
    if (bytes == nullptr) return false;
    uuid_t id;
    uuid_generate_random(id);
    for (int i = 0; i < 16; ++i) bytes[i] = id[i];
    return true;
}

}  // namespace vnl::platform
