// libxml2, opened when a property list is first read or written rather than linked: with the ICU it brings
// it costs a program's start more than everything else it loads, and most runs of pictavo-convert that
// only print their help or version never touch a property list.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <string>

namespace pictavo::settings {

struct XmlLibrary {
    decltype(&xmlNewParserCtxt) newParserCtxt;
    decltype(&xmlFreeParserCtxt) freeParserCtxt;
    decltype(&xmlCtxtReadMemory) ctxtReadMemory;
    decltype(&xmlCtxtGetLastError) ctxtGetLastError;
    decltype(&xmlFreeDoc) freeDoc;
    decltype(&xmlDocGetRootElement) docGetRootElement;
    decltype(&xmlGetProp) getProp;
    decltype(&xmlNodeGetContent) nodeGetContent;
    decltype(&xmlStrcmp) strcmp;
    xmlFreeFunc* free; // a variable of libxml2's, not a function
    decltype(&xmlBufferCreate) bufferCreate;
    decltype(&xmlBufferFree) bufferFree;
    decltype(&xmlBufferContent) bufferContent;
    decltype(&xmlBufferLength) bufferLength;
    decltype(&xmlNewTextWriterMemory) newTextWriterMemory;
    decltype(&xmlFreeTextWriter) freeTextWriter;
    decltype(&xmlTextWriterSetIndent) setIndent;
    decltype(&xmlTextWriterSetIndentString) setIndentString;
    decltype(&xmlTextWriterStartDocument) startDocument;
    decltype(&xmlTextWriterEndDocument) endDocument;
    decltype(&xmlTextWriterWriteDTD) writeDTD;
    decltype(&xmlTextWriterStartElement) startElement;
    decltype(&xmlTextWriterEndElement) endElement;
    decltype(&xmlTextWriterWriteElement) writeElement;
    decltype(&xmlTextWriterWriteAttribute) writeAttribute;
    decltype(&xmlTextWriterWriteString) writeString;
    decltype(&xmlTextWriterWriteBase64) writeBase64;

    // The library's calls, opened once (thread-safe; never closed); null with a message for people when it
    // cannot be opened.
    static const XmlLibrary* open(std::string& error);
};

} // namespace pictavo::settings
