#pragma once

namespace caliprog {

// A language is named by the base of its block in the text table; the base
// also chooses the code page and whether the caliper's letters are mapped.
inline constexpr int kFinnish = 0;
inline constexpr int kEnglish = 1000;
inline constexpr int kSpanish = 2000;
inline constexpr int kGerman = 3000;
inline constexpr int kCzech = 4000;
inline constexpr int kRussian = 5000;
inline constexpr int kFrench = 6000;
inline constexpr int kLatvian = 7000;
inline constexpr int kPortuguese = 8000;
inline constexpr int kPolish = 9000;

}  // namespace caliprog
