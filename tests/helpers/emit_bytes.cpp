// A child program for the console-runner tests, writing exact bytes and behaving in set ways.
//   emit_bytes write TEXT      writes TEXT with \r \n \xHH escapes decoded, then exits 0
//   emit_bytes repeat N CHAR   writes CHAR N times
//   emit_bytes flood N LINE LAST  writes LINE and a line feed N times, then LAST and a line feed
//   emit_bytes exit CODE       exits with CODE
//   emit_bytes wait-q          echoes "ready\n", exits 7 after reading "q" on stdin
//   emit_bytes ignore-q        echoes "ready\n", reads stdin and ignores it; runs until killed
//   emit_bytes close-and-stay  closes stdout/stderr, then keeps running for 30 s
//   emit_bytes args            writes each argument on its own line
//   emit_bytes pwd             writes the working directory
// Called as a stand-in FFmpeg: "-i FILE" alone (an analysis) exits 1 at once; a conversion
// ("-y ...") prints a progress line every 100 ms and ignores "q" until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static void WriteAll(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(1, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

static std::string Unescape(const char* t) {
  std::string out;
  for (size_t i = 0; t[i]; ++i) {
    if (t[i] == '\\' && t[i + 1]) {
      const char c = t[++i];
      if (c == 'r') out += '\r';
      else if (c == 'n') out += '\n';
      else if (c == 'x' && t[i + 1] && t[i + 2]) {
        const char hex[3] = {t[i + 1], t[i + 2], 0};
        out += static_cast<char>(std::strtol(hex, nullptr, 16));
        i += 2;
      } else out += c;
    } else out += t[i];
  }
  return out;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string cmd = argv[1];
  if (cmd == "-i") return 1;
  if (cmd == "-y") {
    for (int i = 0;; ++i) {
      WriteAll("size=       0kB time=00:00:0" + std::to_string(i % 10) + ".00 bitrate=N/A speed=1x \r");
      usleep(100000);
    }
  }
  if (cmd == "write" && argc > 2) {
    WriteAll(Unescape(argv[2]));
    return 0;
  }
  if (cmd == "repeat" && argc > 3) {
    WriteAll(std::string(static_cast<size_t>(std::atol(argv[2])), argv[3][0]));
    return 0;
  }
  if (cmd == "flood" && argc > 4) {
    const std::string line = std::string(argv[3]) + "\n";
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    const long n = std::atol(argv[2]);
    for (long i = 0; i < n / 1000; ++i) WriteAll(block);
    for (long i = 0; i < n % 1000; ++i) WriteAll(line);
    WriteAll(std::string(argv[4]) + "\n");
    return 0;
  }
  if (cmd == "exit" && argc > 2) return std::atoi(argv[2]);
  if (cmd == "wait-q" || cmd == "ignore-q") {
    WriteAll("ready\n");
    char c;
    for (;;) {
      const ssize_t n = read(0, &c, 1);
      if (n <= 0) {
        if (cmd == "wait-q") return 3;
        pause();
      }
      if (cmd == "wait-q" && c == 'q') return 7;
    }
  }
  if (cmd == "close-and-stay") {
    WriteAll("bye\n");
    close(1);
    close(2);
    sleep(30);
    return 0;
  }
  if (cmd == "args") {
    for (int i = 2; i < argc; ++i) WriteAll(std::string(argv[i]) + "\n");
    return 0;
  }
  if (cmd == "pwd") {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) WriteAll(std::string(buf) + "\n");
    return 0;
  }
  return 2;
}
