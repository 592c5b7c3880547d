/* The terminal's side of the host's text.  Inside, the session keeps every
** text in the host's character set (hostsim/platform/sim_charset.h), as the
** plug-in sees it; the terminal has the encoding of the locale (UTF-8 when
** the locale names none), script files are UTF-8.  Lines are converted as
** they are read, texts as they are printed; a typed character the host's
** set lacks refuses the line. */
#ifndef TESSIVAR_HOSTSIM_CLI_TERMINAL_TEXT_H
#define TESSIVAR_HOSTSIM_CLI_TERMINAL_TEXT_H

#include <string>

/* Takes the terminal's encoding from the environment's locale (setlocale),
** so the line editor reads its characters too.  Where the environment
** names no locale, or the plain C one, the terminal is taken as UTF-8.
** Until this is called (the tests), the terminal is UTF-8. */
void useTerminalLocale(void);

/* The host's text, and UTF-8 text of this machine (files, paths), as the
** terminal shows them.  A character the terminal cannot show stands as
** <U+XXXX>. */
std::string hostToTerminal(const std::string& host);
std::string utf8ToTerminal(const std::string& utf8);

/* A line typed at the terminal, or read from a UTF-8 script file, in the
** host's set.  False, and a message in UTF-8 that names the character, for
** a character the set lacks (or bytes not in the line's encoding). */
bool terminalLineToHost(const std::string& typed, std::string* host, std::string* problem);
bool fileLineToHost(const std::string& utf8, std::string* host, std::string* problem);

#endif
