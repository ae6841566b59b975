// Pinyin initials of a GBK text, for the keyboard wizard's second search key.
#pragma once

// Each Chinese character becomes the upper-case initial of its reading ("黄金延期" -> "HJYQ");
// ASCII characters are kept as they are; characters without a reading and bytes that are no
// GBK are left out. The result is a new[]-allocated, terminated text the caller frees with
// delete[]; an empty text for a null or empty argument.
char* GbkToPinyin(const char* gbkText);
