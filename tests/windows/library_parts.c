/* Two small libraries for the test of library loading on Windows: the
 * "needed" one (built with NEEDED defined) and the "user" one, which imports
 * it and is loaded by the test, which finds the needed library only beside it.
 */
#ifdef NEEDED
__declspec(dllexport) int needed_value(void) {
  return 41;
}
#else
__declspec(dllimport) int needed_value(void);
__declspec(dllexport) int user_value(void) {
  return needed_value() + 1;
}
#endif
