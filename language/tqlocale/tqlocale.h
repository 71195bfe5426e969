/* The locale support library tqlocale-1-0: the user's default language, the
 * file tag of a language, and the set of resource modules from which a
 * component loads the texts, dialogs and bitmaps of a language.
 *
 * Resource modules are data files (see resources/format/ResourceModuleFormat.h);
 * the library reads and checks them and never loads code. */
#ifndef TQLOCALE_TQLOCALE_H
#define TQLOCALE_TQLOCALE_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TQLOCALE_BUILDING)
#define TQLOCALE_API __attribute__((visibility("default")))
#else
#define TQLOCALE_API
#endif

/* What a TqlModule describes. */
enum {
    TQL_MODULE_COMPONENT = 1, /* a component: its own built-in resources */
    TQL_MODULE_RESOURCES = 2  /* a resource module file read by the library */
};

/* A module handle. A component describes itself with one (kind
 * TQL_MODULE_COMPONENT, structSize, baseName and directory set) and passes it
 * to LocaleOpenResourceModules; LocaleGetResourceModule answers either a
 * handle of kind TQL_MODULE_RESOURCES owned by the set, or the component's
 * own handle when no module exists for the language. */
typedef struct TqlModule {
    uint32_t structSize;       /* sizeof(TqlModule) */
    uint32_t kind;             /* TQL_MODULE_COMPONENT or TQL_MODULE_RESOURCES */
    const char16_t* baseName;  /* component: the name "%M" stands for, e.g. u"Movrel" */
    const char* directory;     /* component: directory of its file; module: where it was found */
    const unsigned char* data; /* module: the checked file contents */
    size_t dataSize;           /* module: their size in bytes */
    uint32_t language;         /* module: the language identifier it was found for */
    const char* path;          /* module: the file it was read from */
} TqlModule;

typedef struct TqlResourceSet TqlResourceSet;

/* Flags of LocaleOpenResourceModules. */
enum {
    /* Search beside the component's file, where the resource modules are
     * installed, after the hint directory. Without it only the hint is used. */
    TQL_OPEN_SEARCH_STANDARD_DIRECTORIES = 1
};

/* The Windows language identifier of the user's locale, taken from the first
 * non-empty of LC_ALL, LC_MESSAGES and LANG: 0x0409 (English, United States)
 * when none is set, for "C" and "POSIX", and for a language the library does
 * not know. The high 16 bits are zero. */
TQLOCALE_API uint32_t LocaleGetDefaultLanguage(void);

/* The tag that names a language's resource module files ("DEU" for 0x0407),
 * or null when the language has none. Only the low 16 bits of language are
 * used. The text is static: never freed, never changed. */
TQLOCALE_API const char16_t* LocaleGetFileTag(uint32_t language);

/* Opens the set of resource modules of the component described by instance.
 * hint: a directory searched first (may be empty or null). pattern: the file
 * name of a module, with "%M" for the component's base name and "%L" for the
 * language's tag, each exactly once ("%M_res_%L.ocx"). flags: see above.
 * Files in the hint directory are used only when the directory and the file
 * belong to the user, are not writable by group or others and are not
 * symbolic links. Returns null when an argument is unusable. */
TQLOCALE_API TqlResourceSet* LocaleOpenResourceModules(const TqlModule* instance, const char16_t* hint,
                                                       const char16_t* pattern, int32_t flags);

/* The module for a language (low 16 bits): the first checked module file
 * found for its tag, else the one of its primary language's default
 * sub-language (0x0407 for 0x0807), else the component's own handle. Never
 * null for an open set. Modules are read once and kept until the set closes. */
TQLOCALE_API const TqlModule* LocaleGetResourceModule(TqlResourceSet* set, uint32_t language);

/* Closes the set; the set and every module handle it gave out end here. */
TQLOCALE_API void LocaleCloseResourceModules(TqlResourceSet* set);

#ifdef __cplusplus
}
#endif

#endif
