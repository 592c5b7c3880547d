/* Putting files on the simulated disk: the samples, a template, a library. */
#ifndef TESSIVAR_HOSTSIM_HOST_DISK_H
#define TESSIVAR_HOSTSIM_HOST_DISK_H

#include <string>

/* Writes a file at a Windows path of the sandbox, making its folders. */
bool simWriteFile(const std::string& windowsPath, const std::string& contents);
/* The contents of a file at a Windows path; empty when there is none. */
std::string simReadFile(const std::string& windowsPath);
/* Appends the contents of a file of this machine (a sample, a document
** outside the sandbox) to *contents; false when it cannot be read. */
bool simReadHostFile(const std::string& hostPath, std::string* contents);
/* Copies every file of a host folder (not its subfolders) into the folder
** at a Windows path, e.g. the samples into C:\Host\fminit.  False when the
** host folder cannot be read or a file cannot be written. */
bool simCopyHostFiles(const std::string& hostFolder, const std::string& windowsFolder);

#endif
