/* The start-up that the MSVC runtime's static part would bring: the entry
 * point calls main and ends the process with its status through msvcrt.dll,
 * and _fltused tells the linker floating point is used. */
void exit(int status);
int main(void);
int _fltused = 0;

void mainCRTStartup(void) { exit(main()); }
