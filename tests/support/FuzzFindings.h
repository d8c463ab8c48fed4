#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{

// Inputs the fuzz targets found, kept as regression cases: the unit tests check that each is
// refused, and the fuzz seeds include them, so every fuzz run passes them under the sanitizers.

/** Bytes of a text literal, without its terminating zero. */
template <size_t size>
juce::MemoryBlock bytesOf (const char (&text)[size])
{
    return juce::MemoryBlock (text, size - 1);
}

/** A state block whose text is not valid UTF-8: the framework's XML reader read past its end. */
inline juce::MemoryBlock fuzzedStateBlock()
{
    return bytesOf ("VC2!\xba\x01\x00\x00<\x3fxml versioRAM id=\x22lufs_hold\x22 value=\x22"
                    "3.STATE><PARAM id=\x22meter\x22"
                    " value=\x22"
                    "2.0\x22/><PARAM id=/><P id=\x22meter\x22 value=\x22"
                    "2\x22-6.0\x22/><PARAM id=\x22hold"
                    "\x22 value=\x22"
                    "3.0\x22/><PARAM id=\x22mod\x22/><PARAM id=/><P  id=\x22ppm_cal\x22 value=\x22-6.0\x22"
                    "/><PARAM id=\x22ppm_hold\x22 va\x22\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "1.0=\x22UTF-8\x22\x3f>"
                    " \x3fSTATE");
}

/** A theme file whose declaration is not valid UTF-8: the reader read past its end. */
inline juce::MemoryBlock fuzzedThemeFile()
{
    return bytesOf ("<\x3fxm\x1e vers\x97\x90n=\x22"
                    "1.0\x22 encoding=\x22U<UTF-\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "\xff\xffXXXXXXXXXXXXXXXHXXXXXXXXXXXXXXX\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xdf\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                    "9\x22\x3f>\x0d"
                    "\x0a\x0d\x0a<TSTEMA version=\x22"
                    "2\x22 nomTFbre");
}

/** A settings file with a processing instruction inside an element, on which the reader never
    returned (and a byte that starts no UTF-8 character). */
inline juce::MemoryBlock fuzzedSettingsFile()
{
    return bytesOf ("<\x3fxml version=\x22"
                    "1.0\x22 encoding=\x22UTF-8\x22\x3f>\x0d\x0a\x0d\x0a<PROPERTIES>\x0d\x0a  <VAL"
                    "UE name=\x22lang\x22 val=\x22"
                    "2\x22;>\x0d\x0a <\x3fxml version=\x22"
                    "1.0\x22 encoding=\x22UTF-8\x22"
                    "\x3f>n=\x22theme\x22 val=\x22"
                    "1ng=\x22UTF-8\x22\x3f>\x0d\x0a\x0d\x0a<PROPERTIES>\x0d\x0a  <VALUE na"
                    "me=\x22lang\x22 val=\x22"
                    "1\x22;>\x0d\x0a  <VALUE \xdd"
                    "ame=\x22"
                    "aFuncion\x22>\x0d\x0a    <DATOS "
                    "a=\x22"
                    "2\x22>\x0d\x0a      <B/>\x0d\x0a    </DATOS>\x0d\x0a  </VALUE>\x0d\x0a</PROPERTIES>\x0d\x0a");
}

/** A settings file in the framework's binary form ("PROP", then counted strings), which its store
    read as keys that did not survive the next write. A settings file is XML or nothing. */
inline juce::MemoryBlock fuzzedBinarySettingsFile()
{
    return bytesOf ("\x50\x52\x4f\x50\x00\x6d\x65\x65\x3d\x22\x6c\x3c\x56\xc4\x4c\xfe\xff\xff\x10\xf8\x61\x01\x00\x6d"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                    "\x00\x00\x00\x00\x00\x80\x00\x66\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                    "\x00\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\x65\x65\x3d\x22\x6c\x4f\x50\x45\x52\x54\xb5\xba\x53"
                    "\x3e");
}

/** A settings file whose value spells a character with more bytes than UTF-8 allows (C1 88): the
    framework's reader took it for another character than its writer then wrote. */
inline juce::MemoryBlock fuzzedOverlongSettingsFile()
{
    return bytesOf ("<PROPERTIES><VALUE name=\"l\x1c\" val=\"<\xc1\x88"
                    "0\"/></PROPERTSIIES>");
}

/** A settings file whose value holds an element after text with an element inside: the framework's
    store, writing that value on one line, passed a null pointer for a C string (a crash). */
inline juce::MemoryBlock fuzzedNestedSettingsFile()
{
    return bytesOf ("<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><VALUE name=\"otraFuncion\"><DATOS a=\"1\">texto<B><C/></B></DATOS></VALUE></PROPERTIES>");
}

/** A settings file whose value holds text where an element belongs: the framework's store read it
    as one value and wrote it back as another. */
inline juce::MemoryBlock fuzzedTextValueSettingsFile()
{
    return bytesOf ("<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><VALUE name=\"otraFuncion\">/>  </VALUE></PROPERTIES>");
}

/** A theme file whose text ends inside a character reference ("&#x"): the framework's XML reader
    stepped over the terminating zero and read past its buffer. */
inline juce::MemoryBlock fuzzedHexReferenceThemeFile() { return bytesOf ("<TSA nre=\"&lt;LLa&#x\0\r"); }

/** A theme file of unclosed and misnested tags: the framework's XML reader read past its buffer
    while reading the child elements. */
inline juce::MemoryBlock fuzzedMisnestedThemeFile()
{
    return bytesOf ("<TSTEMA npanel=\" 1FC08A 4 \" ><T\n"
                    "<T\"E&#xee;m&<TSTEMA npanel=\" 1FC08A 4 \" ><T\n"
                    "<T\"E&#xee;m&#xe v?#xe v?m>");
}

/** A settings file with tags inside attribute values and misnested ends: the framework's store
    read keys from it that its next write did not keep. */
inline juce::MemoryBlock fuzzedMisnestedSettingsFile()
{
    return bytesOf ("<?xml version=\"1.0\" encng=\"UTF-9\"?>\r\n"
                    "\r\n"
                    "<PROPERTIES>\r\n"
                    "  <VALUE name=\"lang\" val=\"  <VALUE name=\"tips\" val=\"0\"/>\r\n"
                    "  (pVALUE   <VA0\"/>\r*  <VALUE name=\"tips\" val=\"0\"/>\r\n"
                    "  (pVALUE   <VALUE name=\"  <VALUE name=temaPropio\" val=\"familia:jade\"/>\r\n"
                    "  <VALUE name=\"otraFuncion\n"
                    "  </VA <DATOS a=\"1\">\r&#     <B/>\r\n"
                    "    </DATOS>\r\n"
                    "  </VAL\n"
                    ">EU\r</Pfamilia:S>\r\n");
}

/** XML with an element after text whose attributes run past a line's length: the framework's
    one-line writer, which the settings used for values that are XML, then passed a null pointer as
    a line break (the theme fuzz target's check found it). */
inline juce::MemoryBlock fuzzedLongAttributesAfterText()
{
    return bytesOf (
        "<TSTEMA nombre=\"&lt;Ma&#241;ana&gt; &amp; &#10;\" fondo=\"#0b1311\" panel=\" 2FC08A \" placa=\"#0b1311\" "
        "acento=\" 2FC21A QQQ311\" texto=\" 2FC08A \" rotulos=\"#0b1311\" secundaXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXrio=\" "
        "2FC0+A \" ><hijo/>\" fondo=\"#0b1311\" panel=\" 2FC08A \" placa=\"#0b1311\" acento=\" 2FC21A \" d<tstema "
        "fondo=\"#0b1311\" panel=\" 2FC08A \" placa=\"#0b1311\" acento=\" 1FC08A \" "
        "djjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjestacado=\"#0111b3\" "
        "texto=\" 2FC08A \" rotulos=\"#5b1311\" secundario=\" 2FC08A \" />\"#0b1311\" panel=\" 2FC08A \" placa=\"#0b1311\" "
        "aQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ311\" texto=\" 2FC08A \" rotulos=\"#0b13111\" "
        "secundaXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXrio=\" "
        "2FC</TSTEMA>");
}

/** A settings file whose value holds an element after text with a long attribute name: the
    framework's one-line writer, which the settings used for values that are XML, passed a null
    pointer as a line break. */
inline juce::MemoryBlock fuzzedLongNameAfterTextSettingsFile()
{
    return bytesOf ("<?xml version=\"1.0\" encodinw=\"UTF-8\"?>\r\n"
                    "\r\n"
                    "<PROPERTIES> <VAL/>\r\n"
                    "  <VALUE name=\"temaPropio\" tal=\"familia:jade\"/>\r\n"
                    "  <VALUE name=\"otraFuncion\">\r\n"
                    "    <DATOS a=\"1\">\r\n"
                    "  >\r\n"
                    "  <VALUE name=\"tips\" val=\"0\"/>\r\n"
                    "  <VALUEn name=\"theme\" />l=\"1\"/>\r\n"
                    "  <VALU- name999999999999999999999999999999999999999999999999999999999999=\"temaProp&amp;io\" val=\"familia:jade\"/>\r\n"
                    "  l<VALUE name=\"otraFuncio ilia:jade\"/>\r\n"
                    "     \"<B/>\r\n"
                    "    </DATOS>\r\n"
                    "  </VALUE>versin[=o\"0.0\" en\r\n"
                    "</PROPERTIES>\r\n"
                    "");
}

} // namespace velmora::test
