#pragma once

// The initial letter (lower case, 'a' to 'z') of the Mandarin pinyin of a character from U+4E00 to
// U+9FA5, and '#' for any other UTF-16 unit: Latin letters, digits, punctuation and surrogates too.
char firstLetterOfHanzi(char16_t unit);
