// The system calls of veilpost-cli on node (NODERAWFS) that Emscripten's own library leaves
// empty or answers for a sandbox: here they reach the real file system and process, so that
// a synced temporary is synced, a read-only page is read-only and the owner is the real one.
// Node has no flock(), no syncfs() and no extended attributes; see npm/README.md.
mergeInto(LibraryManager.library, {
  $nodeErrno__deps: ['$ERRNO_CODES'],
  $nodeErrno: function(e) {
    if (e && e.code && ERRNO_CODES[e.code]) return -ERRNO_CODES[e.code];
    throw e;
  },

  // Data reaches the disk: Emscripten's fsync and fdatasync do nothing under NODERAWFS.
  fd_sync__deps: ['$nodeErrno'],
  fd_sync: function(fd) {
    try {
      fs.fsyncSync(FS.getStream(fd).nfd);
      return 0;
    } catch (e) {
      return -nodeErrno(e);
    }
  },
  __syscall_fdatasync__deps: ['$nodeErrno'],
  __syscall_fdatasync: function(fd) {
    try {
      fs.fdatasyncSync(FS.getStream(fd).nfd);
      return 0;
    } catch (e) {
      return nodeErrno(e);
    }
  },
  // Node cannot sync a file system. On Linux `sync -f FOLDER` does (one syncfs(2), as the
  // native tool); elsewhere every file this process has open for writing is synced one by one,
  // which covers the temporaries a batch of pages waits on.
  syncfs__deps: ['$nodeErrno', '__errno_location'],
  syncfs: function(fd) {
    try {
      var folder = FS.getStream(fd).path;
      if (process.platform === 'linux') {
        var synced = require('child_process').spawnSync('sync', ['-f', folder], {stdio: 'ignore'});
        if (synced.status === 0) return 0;
      }
      for (var stream of FS.streams) {
        if (stream && stream.nfd > 2 && (stream.flags & 3) !== 0) fs.fsyncSync(stream.nfd);
      }
      return 0;
    } catch (e) {
      HEAP32[___errno_location() >> 2] = -nodeErrno(e);
      return -1;
    }
  },
  // No locks between processes on node: a second run over the same pages is not held off.
  flock: function(fd, operation) {
    return 0;
  },

  // Who this process is, for read-only pages and for keeping a page's owner.
  __syscall_geteuid32: function() {
    return process.geteuid ? process.geteuid() : 0;
  },
  __syscall_getuid32: function() {
    return process.getuid ? process.getuid() : 0;
  },
  __syscall_getegid32: function() {
    return process.getegid ? process.getegid() : 0;
  },
  __syscall_getgid32: function() {
    return process.getgid ? process.getgid() : 0;
  },
  __syscall_faccessat__deps: ['$nodeErrno'],
  __syscall_faccessat: function(dirfd, path, amode, flags) {
    path = SYSCALLS.calculateAt(dirfd, SYSCALLS.getStr(path));
    try {
      fs.accessSync(path, amode);
      return 0;
    } catch (e) {
      return nodeErrno(e);
    }
  },

  // Node may have made a standard stream non-blocking (a pipe it opened itself): a read or
  // write that would block then fails with EAGAIN, and report lines would be lost. Such a
  // call waits a millisecond and is tried again.
  $nodeBlockingStreams__deps: ['$FS', '$NODERAWFS', '$ERRNO_CODES'],
  $nodeBlockingStreams__postset: `
    (function() {
      var pause = new Int32Array(new SharedArrayBuffer(4));
      ['read', 'write'].forEach(function(name) {
        var call = FS[name];
        FS[name] = function() {
          for (;;) {
            try {
              return call.apply(this, arguments);
            } catch (e) {
              if (!(e instanceof FS.ErrnoError) || e.errno !== ERRNO_CODES.EAGAIN) throw e;
              Atomics.wait(pause, 0, 0, 1);
            }
          }
        };
      });
    })();`,
  $nodeBlockingStreams: {},

  // Emscripten takes node's standard streams for terminals, always.
  veilpost_is_terminal__deps: ['$nodeBlockingStreams'],
  veilpost_is_terminal: function(fd) {
    return require('tty').isatty(fd) ? 1 : 0;
  },

  // The first of SIGINT, SIGTERM and SIGHUP that reached the process: the starting script
  // stores its number in Module.stopSignal, an Int32Array over shared memory.
  veilpost_pending_signal: function() {
    return Module['stopSignal'] ? Atomics.load(Module['stopSignal'], 0) : 0;
  },
});
