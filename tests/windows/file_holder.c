/* Holds a file open for a while as another program may (a virus scanner, the
 * search indexer, a backup tool), so that the tests see how a save and a read
 * of the game fare meanwhile.
 *
 *   file_holder.exe FILE SHARING MILLISECONDS
 *
 * SHARING is "none" (nobody else may open the file) or "read-write" (others
 * may read and write it, but not remove or replace it). Once the file is
 * open, "held" is written on the standard output; the file is let go after
 * MILLISECONDS. Built by the Windows build with the tests (-municode). */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    fputs("usage: file_holder.exe FILE none|read-write MILLISECONDS\n", stderr);
    return 2;
  }
  DWORD sharing = 0;
  if (wcscmp(argv[2], L"read-write") == 0) {
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (wcscmp(argv[2], L"none") != 0) {
    fputs("file_holder: SHARING is none or read-write\n", stderr);
    return 2;
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, sharing, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "file_holder: cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  fputs("held\n", stdout);
  fflush(stdout);
  Sleep((DWORD)_wtoi(argv[3]));
  CloseHandle(file);
  return 0;
}
