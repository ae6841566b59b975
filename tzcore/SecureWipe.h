// Clearing secrets (passwords, tokens, tickets) from memory once they are no longer needed: every
// byte the text's buffer holds is overwritten in a way the compiler keeps, then the text is
// emptied. The buffer stays with the text, so nothing is freed unwiped.
#pragma once

#include <string>

#include <tzbase/CString.h>

void SecureWipe(std::string& text);
void SecureWipe(std::wstring& text);
void SecureWipe(CString& text);
