/* A libintl that translates nothing: every call returns the message it was
   given. glib wants gettext's interface; Dagamo Pro shows no text of glib's. */
#ifndef DAGAMO_LIBINTL_H
#define DAGAMO_LIBINTL_H

#ifdef __cplusplus
extern "C" {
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
