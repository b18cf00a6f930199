#pragma once
// A forked child that runs as an ordinary user. The tests run as root here,
// and a root process ignores the mode bits of files and folders: a folder
// that cannot be read (mode 0333: writable, not readable) is met only by a
// process of another user. A child that runs as root drops to the user
// nobody; one that runs as another user keeps it (the mode bits hold for it
// already).

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace tolv::test {

// The user and group of nobody.
inline void IdentitePersonne(uid_t* uid, gid_t* gid) {
  const passwd* personne = getpwnam("nobody");
  *uid = personne != nullptr ? personne->pw_uid : 65534;
  *gid = personne != nullptr ? personne->pw_gid : 65534;
}

// Gives `chemin` to the user a child of DevientPersonne runs as (when the
// tests run as root), so that the child may change its mode.
inline bool DonneAPersonne(const char* chemin) {
  if (geteuid() != 0) return true;
  uid_t uid;
  gid_t gid;
  IdentitePersonne(&uid, &gid);
  return chown(chemin, uid, gid) == 0;
}

// In a forked child only (it cannot be undone): false when the user could
// not be changed.
inline bool DevientPersonne() {
  if (geteuid() != 0) return true;
  uid_t uid;
  gid_t gid;
  IdentitePersonne(&uid, &gid);
  if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
    return false;
  // The sanitizers read /proc/self, which a changed user leaves to root.
  prctl(PR_SET_DUMPABLE, 1);
  return geteuid() != 0;
}

}  // namespace tolv::test
