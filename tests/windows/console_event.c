/* Delivers a console's control event to a running program as Windows' console
 * does: a thread of that program started at CtrlRoutine, which runs the
 * program's console handlers one after the other.
 *
 *   console_event.exe PROGRAM.EXE EVENT
 *
 * EVENT is 0 for Ctrl+C, 1 for Ctrl+Break, 2 for the console closed. The
 * program is found by its file name among the running ones. Wine does not
 * pass a console's events on to windowed programs, which Windows does once
 * they joined the console; this stands in for that step. The test builds it
 * with the MinGW-w64 compiler (-municode). */
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <tlhelp32.h>
#include <wchar.h>

static DWORD find_process(const wchar_t* name) {
  HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry;
  ZeroMemory(&entry, sizeof entry);
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(all, &entry); more; more = Process32NextW(all, &entry)) {
    if (_wcsicmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(all);
  return found;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: console_event PROGRAM.EXE EVENT\n");
    return 2;
  }
  const DWORD id = find_process(argv[1]);
  if (id == 0) {
    fprintf(stderr, "console_event: %ls is not running\n", argv[1]);
    return 1;
  }
  /* CtrlRoutine lies at the same address in every process of the session. */
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine");
  LPTHREAD_START_ROUTINE routine;
  memcpy(&routine, &found, sizeof routine);
  HANDLE program = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, id);
  const DWORD_PTR event = (DWORD_PTR)_wtoi(argv[2]);
  HANDLE thread = routine != NULL && program != NULL
                      ? CreateRemoteThread(program, NULL, 0, routine, (void*)event, 0, NULL)
                      : NULL;
  if (thread == NULL) {
    fprintf(stderr, "console_event: cannot reach %ls (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  CloseHandle(thread);
  CloseHandle(program);
  return 0;
}
