/* The floor the editor is measured against: the least a program can do that loads plx.cfg
 * and shows one screen. It reads the file named (64 KiB at a time, to its end) and writes
 * 2,000 bytes, the 80x25 cells of a screen, made of the file's first bytes. Linked
 * statically, so that no dynamic loading comes before main either.
 *   bench_floor FILE */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char block[65536];
  static char screen[2000];
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  unsigned long total = 0;
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < n && total + (unsigned long)i < sizeof screen; ++i) {
      const char c = block[i];
      screen[total + (unsigned long)i] = c >= ' ' && c < 127 ? c : '.';
    }
    total += (unsigned long)n;
  }
  close(fd);
  if (n < 0) return 1;
  for (unsigned long i = total; i < sizeof screen; ++i) screen[i] = ' ';
  return write(1, screen, sizeof screen) == (ssize_t)sizeof screen ? 0 : 1;
}
