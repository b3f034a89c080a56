// Running part of a test in a child process: for what must happen in another process (a second
// program holding a file, a process killed half-way), or what changes the whole process (a mount
// namespace, a resource limit). The child's verdict comes back as text: empty when all went well,
// else what went wrong, or "skip: ..." when the machine cannot run the case.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace quill::testing {

inline std::string RunInChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(pipeFds[0]);
    // An exception must not leave the child to run the rest of the test as a second parent.
    std::string verdict;
    try {
      verdict = body();
    } catch (const std::exception& e) {
      verdict = std::string("the child threw: ") + e.what();
    } catch (...) {
      verdict = "the child threw";
    }
    (void)!::write(pipeFds[1], verdict.data(), verdict.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string verdict;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) verdict.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  return verdict;
}

// A process that holds something (a file, a lock) until it is let go: `hold` runs in the child and
// returns true once it holds; the constructor returns when it does.
class Holder {
 public:
  explicit Holder(const std::function<bool()>& hold) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release_[1]);
      char byte = hold() ? 1 : 0;
      (void)!::write(ready[1], &byte, 1);
      (void)!::read(release_[0], &byte, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char byte = 0;
    holds_ = ::read(ready[0], &byte, 1) == 1 && byte == 1;
    ::close(ready[0]);
  }
  ~Holder() { Release(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool Holds() const { return holds_; }
  // Lets go and waits until the process has ended (and with it, everything it held).
  void Release() {
    if (pid_ <= 0) return;
    ::close(release_[1]);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool holds_ = false;
};

}  // namespace quill::testing
