#pragma once

#include <string>

// Base64, AES-128-CBC and MD5 of the trade connection. What travels is
// Base64(AES-128-CBC(PKCS#7(Base64(content)))); Base64 text breaks its lines after every 64
// characters and ends with a line feed. Stateless: any thread may call any function.

// Base64 text of the bytes; "" for a negative length or no bytes.
std::string TradeBase64Encode(const void* data, int length);
// Bytes of Base64 text in line form; "" for a negative length or text that does not decode.
std::string TradeBase64Decode(const void* text, int length);
// The cipher text of plain; "" unless key and iv are exactly 16 bytes each.
std::string TradeAesEncrypt(const std::string& plain, const std::string& key,
                            const std::string& iv);
// The plain text of a cipher text; "" when the cipher text is empty, key or iv is not 16 bytes,
// the cipher bytes are not whole blocks or the padding is not PKCS#7.
std::string TradeAesDecrypt(const std::string& cipher, const std::string& key,
                            const std::string& iv);
// MD5 of the bytes in 32 lowercase hexadecimal digits.
std::string TradeMd5Hex(const std::string& text);
// True when the text can serve as an AES-128 key or initialisation vector.
bool TradeAesKeyUsable(const std::string& keyOrIv);
