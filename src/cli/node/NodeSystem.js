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

  // A file name is bytes, not text: Emscripten reads every path as UTF-8 and hands node a
  // string, so a name that is no UTF-8 (f\xff.html) reaches node as another name that does not
  // exist. Here a path is a JavaScript string of one character per byte on its way from the
  // program to node, which gets it as a Buffer, and back (folder listings, link targets, the
  // working folder): every name arrives as the bytes it is.
  $nodeBytePaths__deps: ['$FS', '$NODERAWFS', '$SYSCALLS'],
  $nodeBytePaths__postset: `
    (function() {
      var nodeFs = fs;
      var bytesOf = function(path) {
        return typeof path === 'string' ? Buffer.from(path, 'latin1') : path;
      };
      fs = Object.create(nodeFs);
      ['openSync', 'statSync', 'lstatSync', 'unlinkSync', 'rmdirSync', 'mkdirSync', 'chmodSync',
       'chownSync', 'lchownSync', 'truncateSync', 'utimesSync', 'writeFileSync', 'accessSync',
       'existsSync', 'realpathSync'].forEach(function(name) {
        fs[name] = function(path) {
          var rest = Array.prototype.slice.call(arguments, 1);
          return nodeFs[name].apply(nodeFs, [bytesOf(path)].concat(rest));
        };
      });
      ['renameSync', 'symlinkSync', 'linkSync'].forEach(function(name) {
        fs[name] = function(from, to) {
          var rest = Array.prototype.slice.call(arguments, 2);
          return nodeFs[name].apply(nodeFs, [bytesOf(from), bytesOf(to)].concat(rest));
        };
      });
      fs.readdirSync = function(path) {
        return nodeFs.readdirSync(bytesOf(path), {encoding: 'buffer'}).map(function(name) {
          return name.toString('latin1');
        });
      };
      fs.readlinkSync = function(path) {
        return nodeFs.readlinkSync(bytesOf(path), {encoding: 'buffer'}).toString('latin1');
      };
      SYSCALLS.getStr = function(ptr) {
        ptr >>>= 0;
        var end = ptr;
        while (HEAPU8[end >>> 0]) ++end;
        return Buffer.from(HEAPU8.buffer, ptr, end - ptr).toString('latin1');
      };
      // Node gives the working folder only as text: its UTF-8 bytes.
      FS.cwd = function() {
        return Buffer.from(process.cwd()).toString('latin1');
      };
    })();`,
  $nodeBytePaths: {},

  // Writes a path of the form above as a C string of at most `size` bytes (without its null
  // when `terminate` is false); returns how many bytes of the path it wrote.
  $writeBytePath: function(path, buffer, size, terminate) {
    var length = Math.min(path.length, terminate ? size - 1 : size);
    for (var i = 0; i < length; ++i) HEAPU8[(buffer + i) >>> 0] = path.charCodeAt(i);
    if (terminate) HEAPU8[(buffer + length) >>> 0] = 0;
    return length;
  },

  // A folder's entries with the type each has: an entry that cannot be looked at has the
  // unknown type, so that the program looks itself and says what fails, rather than the whole
  // listing ending there and the rest of the folder going unseen.
  __syscall_getdents64__deps: ['$nodeBytePaths', '$writeBytePath', '$SYSCALLS', '$FS'],
  __syscall_getdents64: function(fd, dirp, count) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (!stream.getdents) stream.getdents = FS.readdir(stream.path);
      var size = {{{ C_STRUCTS.dirent.__size__ }}};
      var pos = 0;
      var index = Math.floor(FS.llseek(stream, 0, {{{ cDefine('SEEK_CUR') }}}) / size);
      while (index < stream.getdents.length && pos + size <= count) {
        var name = stream.getdents[index];
        var id = 1;
        var type = 0; // DT_UNKNOWN
        try {
          var info = fs.lstatSync(stream.path + '/' + name);
          id = info.ino;
          type = (info.mode & {{{ cDefine('S_IFMT') }}}) >> 12; // IFTODT
        } catch (e) {
          if (e.code === 'ENOENT') { // gone since the folder was read
            ++index;
            continue;
          }
        }
        {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_ino, 'id', 'i64') }}};
        {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_off, '(index + 1) * size', 'i64') }}};
        {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_reclen, 'size', 'i16') }}};
        {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_type, 'type', 'i8') }}};
        writeBytePath(name, dirp + pos + {{{ C_STRUCTS.dirent.d_name }}}, 256, true);
        pos += size;
        ++index;
      }
      FS.llseek(stream, index * size, {{{ cDefine('SEEK_SET') }}});
      return pos;
    } catch (e) {
      if (e instanceof FS.ErrnoError) return -e.errno;
      return nodeErrno(e);
    }
  },
  __syscall_readlink__deps: ['$nodeBytePaths', '$writeBytePath', '$nodeErrno', '$SYSCALLS'],
  __syscall_readlink: function(path, buffer, size) {
    if (size <= 0) return -{{{ cDefine('EINVAL') }}};
    try {
      return writeBytePath(fs.readlinkSync(SYSCALLS.getStr(path)), buffer, size, false);
    } catch (e) {
      return nodeErrno(e);
    }
  },
  __syscall_getcwd__deps: ['$nodeBytePaths', '$writeBytePath', '$FS'],
  __syscall_getcwd: function(buffer, size) {
    var cwd = FS.cwd();
    if (size < cwd.length + 1) return -{{{ cDefine('ERANGE') }}};
    writeBytePath(cwd, buffer, size, true);
    return buffer;
  },

  // Anything but a file or a folder is looked at, not opened: opening a named pipe would wait
  // for a writer for good, and a device may act on being opened. The program finds in fstat()
  // that it is no regular file and refuses it, as natively; reading from it fails.
  $nodeOpenByType__deps: ['$FS', '$NODERAWFS', '$nodeBytePaths'],
  $nodeOpenByType__postset: `
    (function() {
      var open = FS.open;
      FS.open = function(path, flags, mode, suggestFD) {
        if (typeof path === 'string' && typeof flags === 'number') {
          var info = null;
          try {
            info = (flags & {{{ cDefine('O_NOFOLLOW') }}}) ? fs.lstatSync(path) : fs.statSync(path);
          } catch (e) {
          }
          if (info && !info.isFile() && !info.isDirectory() && !info.isSymbolicLink()) {
            var fd = suggestFD != null ? suggestFD : FS.nextfd();
            var node = {id: info.ino, mode: info.mode, node_ops: NODERAWFS, path: path};
            var stream = {fd: fd, nfd: -1, position: 0, path: path, flags: flags, node: node,
                          seekable: false, stream_ops: {}};
            FS.streams[fd] = stream;
            return stream;
          }
        }
        return open.apply(this, arguments);
      };
    })();`,
  $nodeOpenByType: {},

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
      // The path's bytes as text for the command line (a name that is no UTF-8 fails there,
      // and the files are synced one by one).
      var folder = Buffer.from(FS.getStream(fd).path, 'latin1').toString();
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
  veilpost_pending_signal__deps: ['$nodeOpenByType'],
  veilpost_pending_signal: function() {
    return Module['stopSignal'] ? Atomics.load(Module['stopSignal'], 0) : 0;
  },

  // This process for the program's getpid() and kill() (node/NodeProcess.cpp): its temporary
  // files carry node's process id, so that a later run, native or on node, tells whether the
  // run that left one is still going.
  veilpost_process_id: function() {
    return process.pid;
  },
  veilpost_signal_process__deps: ['$nodeErrno'],
  veilpost_signal_process: function(pid, signal) {
    try {
      process.kill(pid, signal);
      return 0;
    } catch (e) {
      return -nodeErrno(e);
    }
  },
});
