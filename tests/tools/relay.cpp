// Test relay for the Windows builds under wine: starts the engine as a child
// on real Windows pipes (a Unix pipe handed through wine makes PeekNamedPipe
// fail) and copies bytes both ways until the engine ends. Never shipped.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
HANDLE childStdinWrite;
HANDLE childStdoutRead;

DWORD WINAPI CopyInput(LPVOID) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[65536];
  DWORD got, put;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    if (!WriteFile(childStdinWrite, buffer, got, &put, nullptr)) break;
  }
  CloseHandle(childStdinWrite);  // the engine sees the end of its input
  return 0;
}

DWORD WINAPI CopyOutput(LPVOID) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char buffer[65536];
  DWORD got, put;
  while (ReadFile(childStdoutRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    WriteFile(out, buffer, got, &put, nullptr);
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: relay program.exe [arguments]\n");
    return 2;
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += '"';
    commandLine += argv[i];
    commandLine += '"';
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE childStdinRead, childStdoutWrite;
  if (!CreatePipe(&childStdinRead, &childStdinWrite, &inherit, 0) ||
      !CreatePipe(&childStdoutRead, &childStdoutWrite, &inherit, 0)) {
    fprintf(stderr, "relay: cannot create pipes\n");
    return 2;
  }
  SetHandleInformation(childStdinWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(childStdoutRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childStdinRead;
  startup.hStdOutput = childStdoutWrite;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    fprintf(stderr, "relay: cannot start %s\n", argv[1]);
    return 2;
  }
  CloseHandle(childStdinRead);
  CloseHandle(childStdoutWrite);
  CreateThread(nullptr, 0, CopyInput, nullptr, 0, nullptr);
  HANDLE output = CreateThread(nullptr, 0, CopyOutput, nullptr, 0, nullptr);
  WaitForSingleObject(process.hProcess, INFINITE);
  WaitForSingleObject(output, 5000);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return int(status);
}
