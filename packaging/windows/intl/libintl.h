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

char* gettext(const char* msgid);
char* dgettext(const char* domain, const char* msgid);
char* dcgettext(const char* domain, const char* msgid, int category);
char* ngettext(const char* msgid, const char* msgid_plural, unsigned long n);
char* dngettext(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n);
char* dcngettext(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n, int category);
char* textdomain(const char* domain);
char* bindtextdomain(const char* domain, const char* dirname);
char* bind_textdomain_codeset(const char* domain, const char* codeset);

#ifdef __cplusplus
}
#endif

#endif
