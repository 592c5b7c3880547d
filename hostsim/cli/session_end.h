/* The end of a session (quit, the end of input, the end of a script): the
** documents whose unsaved changes would be lost are named first. */
#ifndef TESSIVAR_HOSTSIM_CLI_SESSION_END_H
#define TESSIVAR_HOSTSIM_CLI_SESSION_END_H

/* True when the session may end now.  The documents the user has a window
** of with unsaved changes are named; at the terminal (cliShell.readLine
** set) the person is asked whether to end without them: yes ends it; no,
** Ctrl-C or Ctrl-D goes on with the session, as every question takes them
** for no; only a terminal that is gone (or a signal to end) ends it
** unasked.  With no one to ask (a script, piped input) the list is an
** error line and the session ends.
** The plug-in's hidden documents are its own business, not the user's. */
bool mayEndSession(void);

/* At the end of a script: answers and replies queued that no question or
** prompt took are an error line, since the plug-in did not ask what the
** script foresaw.  The queues are emptied. */
void reportUnusedAnswers(void);

#endif
