// The host's error: raised by the driver when a run cannot go on, and by the
// host runtime when a model asks for something it cannot give (an array
// element the heap refused, a set beyond the host's bound). It ends the
// operation under way; the driver reports its message.
#pragma once

#include <stdexcept>

#include "host/export.h"

namespace kxhost {

class KX_HOST_API DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value the user fixed that cannot stand, found where the host meets it (a
// fix of an index set that the assignments compute, met in the assignments):
// reported as it stands, whatever operation it ends.
class KX_HOST_API FixRefused : public DriverError {
 public:
  using DriverError::DriverError;
};

}  // namespace kxhost
