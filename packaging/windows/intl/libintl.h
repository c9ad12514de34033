/* A libintl that translates nothing: every call returns the message it was
   given. glib wants gettext's interface; Dagamo Pro shows no text of glib's. */
#ifndef DAGAMO_LIBINTL_H
#define DAGAMO_LIBINTL_H

#include <locale.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Windows' C runtime has no LC_MESSAGES; gettext's libintl.h adds it with
   the same number and answers it in its own setlocale. Here the messages are
   always those of the "C" locale. */
#ifndef LC_MESSAGES
#define LC_MESSAGES 1729
char* dagamo_intl_setlocale(int category, const char* locale);
#define setlocale dagamo_intl_setlocale
#endif

/* Like gettext's: a translated format string is checked as the original. */
#ifdef __GNUC__
#define DAGAMO_INTL_FORMAT_ARG(n) __attribute__((__format_arg__(n)))
#else
#define DAGAMO_INTL_FORMAT_ARG(n)
#endif

char* gettext(const char* msgid) DAGAMO_INTL_FORMAT_ARG(1);
char* dgettext(const char* domain, const char* msgid) DAGAMO_INTL_FORMAT_ARG(2);
char* dcgettext(const char* domain, const char* msgid, int category) DAGAMO_INTL_FORMAT_ARG(2);
char* ngettext(const char* msgid, const char* msgid_plural, unsigned long n) DAGAMO_INTL_FORMAT_ARG(1)
    DAGAMO_INTL_FORMAT_ARG(2);
char* dngettext(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n)
    DAGAMO_INTL_FORMAT_ARG(2) DAGAMO_INTL_FORMAT_ARG(3);
char* dcngettext(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n, int category)
    DAGAMO_INTL_FORMAT_ARG(2) DAGAMO_INTL_FORMAT_ARG(3);
char* textdomain(const char* domain);
char* bindtextdomain(const char* domain, const char* dirname);
char* bind_textdomain_codeset(const char* domain, const char* codeset);

#ifdef __cplusplus
}
#endif

#endif
