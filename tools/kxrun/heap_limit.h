// kxrun's heap budget: the --heap-limit text read strictly, and the budget
// when none is given.
#pragma once

#include <optional>
#include <string>

namespace kxrun {

// A size as the user writes it: a whole number of bytes, or a whole number
// followed by K, M or G (times 1024, 1024^2, 1024^3; k, m and g alike).
// Anything else, 0, or a size past the largest long long is refused: no
// value, and why in `why`.
std::optional<long long> readSize(const std::string& text, std::string& why);

// Half of the machine's physical memory, so that no setting can exhaust it;
// 0 (no budget) where the size of the memory cannot be found.
long long defaultHeapLimit();

}  // namespace kxrun
