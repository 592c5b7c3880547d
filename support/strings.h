/* NUL-terminated 8-bit strings.  Every argument may be NULL, which means the
** empty string unless a function says otherwise.  Bytes compare unsigned. */
#ifndef TESSIVAR_SUPPORT_STRINGS_H
#define TESSIVAR_SUPPORT_STRINGS_H

/* Lower-case mapping of the Mac OS Roman character set. */
extern const unsigned char caseFoldTable[256];

int   stringLength(const char* s);
char* stringDuplicate(const char* s);
/* As stringDuplicate, with the flags of allocate: with fatalOnFailure a copy
** that cannot be had stops the module. */
char* stringDuplicateFlags(const char* s, int flags);
void  stringCopy(char* dst, const char* src);
int   stringCopyBounded(char* dst, const char* src, int size);
int   stringAppendBounded(char* dst, const char* src, int size);
int   stringAppendChar(char* dst, int ch, int size);
char* stringFindChar(const char* s, int ch);
int   stringCompare(const char* a, const char* b);
int   stringEqual(const char* a, const char* b);
int   stringEqualFolded(const char* a, const char* b, int n);
void  stringTruncate(char* s, int index);

#endif
