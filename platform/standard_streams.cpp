// The standard streams a program was started without, held by /dev/null.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void open_closed_standard_streams() {
  for (int number = 0; number <= 2; ++number) {
    if (fcntl(number, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower numbers are open by now, so the lowest free one is this one. Not closed on exec: a program this
    // one starts gets its streams the same way.
    const int null = open("/dev/null", number == 0 ? O_RDONLY : O_WRONLY);
    if (null < 0 || null == number) continue;
    dup2(null, number);
    close(null);
  }
}

}  // namespace platform
