/* Questions and prompts of the plug-in put to the person at the terminal,
** when no answer was queued with `answer` or `reply`. */
#ifndef TESSIVAR_HOSTSIM_CLI_TERMINAL_ANSWERS_H
#define TESSIVAR_HOSTSIM_CLI_TERMINAL_ANSWERS_H

#include <stdint.h>

#include <string>

/* On: the host asks at the terminal; off (a script, piped input): no one
** is asked and a question or prompt with nothing queued is answered no or
** cancel, as the end of input does at the terminal; the step report gives
** an error line for it, so the script fails.  At the terminal, the end of
** input or Ctrl-C answers no or cancel. */
void askAtTerminal(bool on);

/* An answer to a question as the person writes it: yes, y, ok -> 0;
** no, n, cancel -> 1; or a number.  False for anything else. */
bool parseAnswer(const char* text, int* answer);

/* An answer as the person reads it for a question of that alert type:
** yes, no (type 5), OK, cancel (type 1), or the number. */
std::string answerText(int32_t answer, int32_t type);

#endif
