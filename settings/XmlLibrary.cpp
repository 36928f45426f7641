/*
 * Loads libxml2 at run time and hands out one shared table of its functions. The first call to
 * open looks up each name and publishes the table only when all are found; later calls return the
 * same table or the same error.
 */
#include "settings/XmlLibrary.h"

#include "base/OpenedLibrary.h"

#include <mutex>

namespace pictavo::settings {

const XmlLibrary* XmlLibrary::open(std::string& error) {
    static XmlLibrary library;
    static const XmlLibrary* opened = nullptr;
    static std::string openError;
    static std::once_flag once;
    // Threads that arrive during the first attempt wait for it, and its writes are visible to them
    // afterwards, so opened and openError need no lock below. A failure is final for the process,
    // as the attempt is not repeated.
    std::call_once(once, [] {
        OpenedLibrary xml;
        if (!xml.open("libxml2.so.2", openError))
            return;
        XmlLibrary& l = library;
        // The chain stops at the first missing name and may leave the table partly filled, which
        // is why opened is set only after the last lookup. The compiler cannot check a name
        // against its member, so keep each pair together when adding one.
        if (xml.find("xmlNewParserCtxt", l.newParserCtxt) &&
            xml.find("xmlFreeParserCtxt", l.freeParserCtxt) &&
            xml.find("xmlCtxtReadMemory", l.ctxtReadMemory) &&
            xml.find("xmlCtxtGetLastError", l.ctxtGetLastError) && xml.find("xmlFreeDoc", l.freeDoc) &&
            xml.find("xmlDocGetRootElement", l.docGetRootElement) && xml.find("xmlGetProp", l.getProp) &&
            xml.find("xmlNodeGetContent", l.nodeGetContent) && xml.find("xmlStrcmp", l.strcmp) &&
            xml.find("xmlFree", l.free) && xml.find("xmlBufferCreate", l.bufferCreate) &&
            xml.find("xmlBufferFree", l.bufferFree) && xml.find("xmlBufferContent", l.bufferContent) &&
            xml.find("xmlBufferLength", l.bufferLength) &&
            xml.find("xmlNewTextWriterMemory", l.newTextWriterMemory) &&
            xml.find("xmlFreeTextWriter", l.freeTextWriter) &&
            xml.find("xmlTextWriterSetIndent", l.setIndent) &&
            xml.find("xmlTextWriterSetIndentString", l.setIndentString) &&
            xml.find("xmlTextWriterStartDocument", l.startDocument) &&
            xml.find("xmlTextWriterEndDocument", l.endDocument) &&
            xml.find("xmlTextWriterWriteDTD", l.writeDTD) &&
            xml.find("xmlTextWriterStartElement", l.startElement) &&
            xml.find("xmlTextWriterEndElement", l.endElement) &&
            xml.find("xmlTextWriterWriteElement", l.writeElement) &&
            xml.find("xmlTextWriterWriteAttribute", l.writeAttribute) &&
            xml.find("xmlTextWriterWriteString", l.writeString) &&
            xml.find("xmlTextWriterWriteBase64", l.writeBase64))
            opened = &library;
        else
            openError = "this libxml2 lacks a call Pictavo needs";
    });
    if (!opened)
        error = openError;
    return opened;
}

} // namespace pictavo::settings
