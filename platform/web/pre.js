// Runs before the program starts: the files it expects beside itself, its
// lasting storage, the page's hides that the game pauses on, and the files
// dropped on the page.

// The two music modules lie beside the program as they do on the desktop:
// fetched from the page's folder into the program's folder. One that cannot
// be fetched is missing, said in one line, and the game plays on without
// that music.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  ['intro.xm', 'game.xm'].forEach(function(name) {
    addRunDependency('skyward-' + name);
    fetch(name).then(function(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function(bytes) {
      FS.writeFile('/' + name, new Uint8Array(bytes));
    }).catch(function(error) {
      console.warn('skyward: the music ' + name + ' could not be loaded: ' + error.message);
    }).then(function() {
      removeRunDependency('skyward-' + name);
    });
  });
});

// The data folder (where the desktop keeps it, under the home folder) is in
// memory; the files the game writes there are kept in the page's IndexedDB,
// one entry a file under its full name, as Emscripten's IDBFS kept them
// (what earlier versions of the page stored reads back). Where the browser
// keeps no storage (a private window that refuses it), the game starts with
// the defaults and saves for this visit.
//
// Every tab of the page saves into the same storage. The record is never
// lowered by another tab: Skyward.dat's save reads the stored file and
// writes in one transaction, keeping the higher HiScore of the two, the
// other values this tab's. A tab hears another's save (a message on the
// page's channel, or the storage read again as the page shows) and raises
// the record of its own copy of the file, which the game learns from.
//
// The page offers the record game (record.skyreplay) as a download while the
// storage holds it: a "skywardrecord" event on the window tells the page's
// controls whether it does, as the storage is read back, as this tab keeps
// the file and as another tab's save is heard. Where the browser keeps no
// storage, the file this visit wrote counts.
Module.skywardDataFolder = '/home/web_user/.local/share/skyward';
Module.skywardSavedElsewhere = 0;
Module.skywardStorage = (function() {
  var folder = Module.skywardDataFolder;
  var storeName = 'FILE_DATA';
  var names = ['Skyward.dat', 'Options.txt', 'screen.bmp', 'record.skyreplay',
               'best-1.skyreplay', 'best-2.skyreplay', 'best-3.skyreplay', 'last.skyreplay'];
  var settings = folder + '/Skyward.dat';
  var recordGame = folder + '/record.skyreplay';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('skyward') : null;
  var db = null;
  // The modification time of each file as last kept or read back.
  var kept = {};

  function warn(what, error) {
    console.warn('skyward: ' + what + ': ' + error);
  }
  function modified(path) {
    try {
      return FS.stat(path).mtime.getTime();
    } catch (e) {
      return null;
    }
  }
  // The HiScore a settings file's bytes hold, or null.
  function record(bytes) {
    if (!bytes) return null;
    var found = /^[ \t]*HiScore[ \t]*=[ \t]*(-?\d+)/m.exec(new TextDecoder().decode(bytes));
    return found ? Number(found[1]) : null;
  }
  function withRecord(bytes, value) {
    var text = new TextDecoder().decode(bytes);
    return new TextEncoder().encode(
        text.replace(/^([ \t]*HiScore[ \t]*=[ \t]*)-?\d+/m, '$1' + value));
  }
  function showRecord(stored) {
    window.dispatchEvent(new CustomEvent('skywardrecord', {detail: stored}));
  }
  // Whether the storage holds the record game, told to the page.
  function lookForRecord() {
    if (!db) {
      showRecord(modified(recordGame) !== null);
      return;
    }
    try {
      var count = db.transaction([storeName]).objectStore(storeName).count(recordGame);
      count.onsuccess = function() {
        showRecord(count.result > 0);
      };
    } catch (e) {
      warn('the browser storage could not be read', e);
    }
  }
  // The bytes of a file of the data folder as the storage holds them (as
  // this visit wrote them where there is no storage), or null.
  function read(name, done) {
    var path = folder + '/' + name;
    function inMemory() {
      try {
        done(FS.readFile(path));
      } catch (e) {
        done(null);
      }
    }
    if (!db) {
      inMemory();
      return;
    }
    try {
      var get = db.transaction([storeName]).objectStore(storeName).get(path);
      get.onsuccess = function() {
        done(get.result && get.result.contents ? get.result.contents : null);
      };
      get.onerror = function() {
        warn('the browser storage could not be read', get.error);
        inMemory();
      };
    } catch (e) {
      warn('the browser storage could not be read', e);
      inMemory();
    }
  }

  // Another tab's record, higher than the one of the copy in memory, goes
  // into the copy, for the game to learn (take_saved_elsewhere).
  function raiseCopy(stored) {
    var bytes;
    try {
      bytes = FS.readFile(settings);
    } catch (e) {
      bytes = null;
    }
    var mine = record(bytes);
    if (stored === null || (mine !== null && stored <= mine)) return;
    FS.writeFile(settings, mine === null ? new TextEncoder().encode(
        '[Game Data]\r\nHiScore = ' + stored + '\r\n') : withRecord(bytes, stored));
    kept['Skyward.dat'] = modified(settings);
    Module.skywardSavedElsewhere++;
  }

  // Before the program starts: the storage opened and its files read back.
  function open(done) {
    var request;
    try {
      request = indexedDB.open(folder, 21);
    } catch (e) {
      warn('the browser storage could not be read', e);
      done();
      return;
    }
    request.onupgradeneeded = function() {
      var store = request.result.createObjectStore(storeName);
      store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onerror = function() {
      warn('the browser storage could not be read', request.error);
      showRecord(false);
      done();
    };
    request.onsuccess = function() {
      var opened = request.result;
      var transaction = opened.transaction([storeName]);
      var store = transaction.objectStore(storeName);
      names.forEach(function(name) {
        var path = folder + '/' + name;
        var get = store.get(path);
        get.onsuccess = function() {
          var entry = get.result;
          if (!entry || !entry.contents) return;
          FS.writeFile(path, entry.contents);
          if (entry.mode) FS.chmod(path, entry.mode);
          kept[name] = modified(path);
        };
      });
      transaction.oncomplete = function() {
        db = opened;
        showRecord(kept['record.skyreplay'] !== undefined);
        done();
      };
      transaction.onabort = function() {
        warn('the browser storage could not be read', transaction.error);
        done();
      };
    };
  }

  // The stored settings file read again: another tab may have saved, and
  // kept a record game.
  function learn() {
    if (!db) return;
    try {
      var get = db.transaction([storeName]).objectStore(storeName).get(settings);
      get.onsuccess = function() {
        raiseCopy(get.result ? record(get.result.contents) : null);
      };
    } catch (e) {
      warn('the browser storage could not be read', e);
    }
    lookForRecord();
  }

  // The files written since they were last kept go straight into the
  // storage, in one transaction started at once: a page being closed may run
  // little of its code after the handler that saves. Skyward.dat is read in
  // the same transaction and written merged with the stored one.
  function keep() {
    if (!db) {
      lookForRecord();
      return;
    }
    var changed = names.filter(function(name) {
      var time = modified(folder + '/' + name);
      return time !== null && kept[name] !== time;
    });
    if (!changed.length) return;
    try {
      var transaction = db.transaction([storeName], 'readwrite');
      var store = transaction.objectStore(storeName);
      var merging = false;
      changed.forEach(function(name) {
        var path = folder + '/' + name;
        var stat = FS.stat(path);
        var entry = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
        kept[name] = stat.mtime.getTime();
        if (path !== settings) {
          store.put(entry, path);
          return;
        }
        merging = true;
        var get = store.get(path);
        get.onsuccess = function() {
          var stored = get.result ? record(get.result.contents) : null;
          var mine = record(entry.contents);
          if (stored !== null && mine !== null && stored > mine) {
            entry.contents = withRecord(entry.contents, stored);
            raiseCopy(stored);
          }
          store.put(entry, path);
          if (transaction.commit) transaction.commit();
        };
      });
      if (!merging && transaction.commit) transaction.commit();
      var newRecordGame = changed.indexOf('record.skyreplay') >= 0;
      transaction.oncomplete = function() {
        if ((merging || newRecordGame) && channel) channel.postMessage('saved');
        if (newRecordGame) showRecord(true);
      };
      transaction.onerror = function() {
        warn('saving to the browser storage failed', transaction.error);
      };
    } catch (e) {
      warn('saving to the browser storage failed', e);
    }
  }

  if (channel) channel.onmessage = learn;
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'visible') learn();
  });
  window.addEventListener('pageshow', learn);
  return {open: open, keep: keep, read: read};
})();
Module.preRun.push(function() {
  FS.mkdirTree(Module.skywardDataFolder);
  addRunDependency('skyward-storage');
  Module.skywardStorage.open(function() {
    removeRunDependency('skyward-storage');
  });
});

// The program's folder is not the player's to write in, as where the game
// is installed on the desktop: the settings go to the data folder.
Module.onRuntimeInitialized = function() {
  FS.chmod('/', 365);  // 0555
};

// The page's hides, counted for the game, which pauses on each; and the
// save, made at once by the page's own handler, before the browser may close
// the page without running another frame of the game.
Module.skywardHides = 0;
function skywardHidden() {
  Module.skywardHides++;
  if (Module.calledRun && Module._skyward_page_hidden) Module._skyward_page_hidden();
}
// A frame waiting for an animation frame, which a hidden page does not get,
// is woken as the page hides or shows; it waits on by the page's new rule.
document.addEventListener('visibilitychange', function() {
  if (document.visibilityState === 'hidden') skywardHidden();
  if (Module.skywardWake) Module.skywardWake();
});
window.addEventListener('pagehide', skywardHidden);

// A file dropped on the page (a replay, for the game to play) is written at
// Module.skywardDroppedPath, and counted for the game, which takes the newest
// (take_dropped_file, page_web.cpp). A file larger than any replay file may
// be is refused with a line on the page.
Module.skywardDroppedPath = '/tmp/dropped.skyreplay';
Module.skywardDrops = 0;
(function() {
  var largest = 4 * 1024 * 1024;
  var hideLater = null;
  function say(text) {
    var line = document.getElementById('dropped');
    if (!line) return;
    line.textContent = text;
    line.hidden = !text;
    clearTimeout(hideLater);
    if (text) {
      hideLater = setTimeout(function() {
        line.hidden = true;
      }, 8000);
    }
  }
  function carriesFiles(event) {
    return !!event.dataTransfer &&
        Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') >= 0;
  }
  // A file dragged over the page is taken by it, not opened by the browser
  // in place of the game.
  window.addEventListener('dragover', function(event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', function(event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    var file = event.dataTransfer.files[0];
    if (!file) return;
    if (file.size > largest) {
      say('That file is over 4 MiB: too large for a Skyward replay.');
      return;
    }
    file.arrayBuffer().then(function(bytes) {
      FS.writeFile(Module.skywardDroppedPath, new Uint8Array(bytes));
      Module.skywardDrops++;
      say('');
    }).catch(function(error) {
      say('That file could not be read: ' + error.message);
    });
  });
})();
