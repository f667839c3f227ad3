/*
 * Turns the --heap-limit text into a byte count, refusing malformed, zero or oversized sizes, and
 * finds the default budget as half the physical memory, or 0 when the platform cannot report it.
 */
#include "heap_limit.h"

#include <climits>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <unistd.h>
#endif

namespace kxrun {

std::optional<long long> readSize(const std::string& text, std::string& why) {
  // Set first so that every early refusal below carries this message; success clears it.
  why = "\"" + text + "\" is not a size: bytes, or a whole number followed by K, M or G";
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // "12" and "12K" pass, "12KB" has two characters after the digits, and "" or "K" has no digits
  // at all.
  if (digits == 0 || text.size() > digits + 1) return std::nullopt;
  long long unit = 1;
  if (text.size() == digits + 1) {
    switch (text[digits]) {
      case 'K': case 'k': unit = 1LL << 10; break;
      case 'M': case 'm': unit = 1LL << 20; break;
      case 'G': case 'g': unit = 1LL << 30; break;
      default: return std::nullopt;
    }
  }
  long long count = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int digit = text[i] - '0';
    // Checked before multiplying, because count * 10 + digit stays at most LLONG_MAX exactly when
    // count is at most (LLONG_MAX - digit) / 10.
    if (count > (LLONG_MAX - digit) / 10) {
      why = "\"" + text + "\" is more bytes than a size can hold";
      return std::nullopt;
    }
    count = count * 10 + digit;
  }
  // For example, "9000000000G" is refused here because LLONG_MAX / 2^30 is 8589934591.
  if (count > LLONG_MAX / unit) {
    why = "\"" + text + "\" is more bytes than a size can hold";
    return std::nullopt;
  }
  if (count == 0) {
    why = "the budget must be at least one byte";
    return std::nullopt;
  }
  why.clear();
  return count * unit;
}

long long defaultHeapLimit() {
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<long long>(status.ullTotalPhys / 2);
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Halved before the multiply, so an odd page count drops half a page: 5 pages of 4096 bytes give
  // 2 * 4096 = 8192.
  return static_cast<long long>(pages) / 2 * pageSize;
#endif
}

}  // namespace kxrun
