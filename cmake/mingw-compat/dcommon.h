// Windows' dcommon.h makes DWRITE_GLYPH_IMAGE_FORMATS a flag type whose | and & give the type back
// in constant expressions, as JUCE's Direct2D text code uses them; MinGW's defines no operators.
#pragma once
#include_next <dcommon.h>

#ifdef __cplusplus
constexpr DWRITE_GLYPH_IMAGE_FORMATS operator| (DWRITE_GLYPH_IMAGE_FORMATS a, DWRITE_GLYPH_IMAGE_FORMATS b)
{
    return DWRITE_GLYPH_IMAGE_FORMATS (int (a) | int (b));
}

constexpr DWRITE_GLYPH_IMAGE_FORMATS operator& (DWRITE_GLYPH_IMAGE_FORMATS a, DWRITE_GLYPH_IMAGE_FORMATS b)
{
    return DWRITE_GLYPH_IMAGE_FORMATS (int (a) & int (b));
}
#endif
