#pragma once

#include <QByteArray>

// Opens a file through one lookup that cannot be led astray: what is opened
// is found by the kernel in one walk, never looked up first and opened
// after, so a link another program re-points (or a file system that answers
// two lookups differently) cannot put another file in its place.
//
// Each gives the open descriptor (the caller closes it), or -1 with errno
// set: EXDEV when the path, or a link on it, leads out of the folder; ELOOP
// when a link is met where none may be, or past kMaxLinks links; what
// open(2) sets otherwise.
class ConfinedOpen
{
public:
    // The links followed on one walk, at most, as the kernel's own limit.
    static constexpr int kMaxLinks = 40;

    // The file at relative (a path inside the folder open at folder, which
    // may be an O_PATH descriptor), opened with flags (open(2)'s, O_CREAT
    // never), never leaving the folder: links are followed only while they
    // stay inside it, never one that is absolute, never the system's magic
    // links (/proc/self/fd/…). Through openat2 with RESOLVE_BENEATH where the
    // kernel has it, by walkBeneath where it has not.
    static int openBeneath(int folder, const QByteArray &relative, int flags);
    // The same by a walk of one name at a time, each opened with O_NOFOLLOW
    // from the descriptor of the one before: a link met is read and its
    // names walked in turn, inside the folder only.
    static int walkBeneath(int folder, const QByteArray &relative, int flags);
    // The file at an absolute path (one recorded with its links followed),
    // opened through no link at all: not on the way, not at its end.
    static int openWithoutLinks(const QByteArray &absolute, int flags);
    // The same by a walk of one name at a time from "/", each with
    // O_NOFOLLOW.
    static int walkWithoutLinks(const QByteArray &absolute, int flags);
};
