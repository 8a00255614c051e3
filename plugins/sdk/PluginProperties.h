/* The two resources through which the raster editor learns about an export module without
 * running it: the property list (type "PiPL") and the scripting terminology (type "AETE").
 * Both layouts are declared here; the module's .rc file writes them and the tests read them.
 * Every integer is little-endian; four-character codes are stored as their four characters in
 * reading order.
 *
 * Property list:
 *   u32 version        kPropertyListVersion
 *   u32 count          number of properties
 *   then per property:
 *     char vendor[4]   "8BIM"
 *     char key[4]      one of the keys below
 *     u32  id          0
 *     u32  length      bytes of data that follow, without the padding
 *     data, then zero bytes up to a multiple of 4
 *
 *   key     data
 *   "kind"  char[4]: the module's kind, "8BEM" for an export module
 *   "name"  NUL-terminated menu text
 *   "vers"  u32: the module's version, major in the high 16 bits
 *   "8664"  NUL-terminated name of the entry point of the x64 build
 *   "hstm"  char class[4], char event[4], u32 id of the terminology resource
 *   "mode"  u16: the image modes the menu item is offered for, bit n for mode n
 *   "enbl"  NUL-terminated condition under which the menu item is enabled
 *   "expf"  u32: export flags
 *
 * Terminology (texts are NUL-terminated, then padded with one zero byte when needed so that
 * the next field starts at an even offset):
 *   u16 version (1), u16 language (0: English), u16 script (0)
 *   text vendor
 *   u16 suite count, then per suite:
 *     text name
 *     u16 event count, then per event:
 *       text name, text description, char class[4], char id[4]
 *       u16 parameter count, then per parameter:
 *         text name, char key[4], char type[4], text description
 */
#ifndef ORV_PLUGIN_PROPERTIES_H
#define ORV_PLUGIN_PROPERTIES_H

#define kPropertyListResourceId 16000
#define kTerminologyResourceId 16000
#define kPropertyListVersion 0
#define kTerminologyVersion 1
#define kExportModuleVersion 0x00040000L
#define kExportFlagSupportsTransparency 0x80000000L
/* bit n for image mode n: every mode but bitmap (0) */
#define kExportSupportedModes 0x03FE

#endif
