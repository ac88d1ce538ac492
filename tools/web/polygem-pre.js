// Runs inside the game's script before it starts.
//
// The page's settings: config.json beside the page (written by `./run --web` or by whoever puts
// the site on a host) may name the score server. Each known entry becomes the environment
// variable the game's build settings read, so the same names work as on the desktop.
//
// The data folder (preferences, saved games, settings) lives in the browser's IndexedDB, through
// the browser's IndexedDB interface and emscripten's public file system calls only: before main
// runs, every kept file is written into the folder; each file the game changes is written back
// at once (Module.polygemStorage.store, called by the game for every changed path).
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  var storage = Module.polygemStorage;
  FS.mkdirTree(storage.root);
  addRunDependency('polygem-storage');
  storage.open()
    .then(function (db) {
      storage.db = db;
      return storage.readAll(db).then(function (files) {
        if (files.length) return files;
        return storage.readEarlierFolder().then(function (earlier) {
          // A data folder kept by an earlier version of the page comes over once.
          earlier.forEach(function (file) { storage.put(file.path, file.contents); });
          return earlier;
        });
      });
    })
    .then(function (files) {
      files.forEach(function (file) {
        try {
          FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf('/')));
          FS.writeFile(file.path, file.contents);
        } catch (error) {
          console.warn('Polygem: the saved file ' + file.path + ' could not be restored (' + error + ')');
        }
      });
    })
    .catch(function (error) {
      console.warn('Polygem: the saved data could not be read (' + error + '); starting fresh');
    })
    .finally(function () { removeRunDependency('polygem-storage'); });
});

Module.preRun.push(function () {
  // Build setting → the environment variable that overrides it in the game.
  var known = { 'server.baseUrl': 'POLYGEM_SERVER_BASE_URL', 'server.key': 'POLYGEM_SERVER_KEY' };
  addRunDependency('polygem-config');
  fetch('config.json', { cache: 'no-store' })
    .then(function (response) {
      if (response.status === 404) return {};
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.json();
    })
    .then(function (config) {
      if (!config || typeof config !== 'object' || Array.isArray(config)) throw new Error('not a JSON object');
      Object.keys(config).forEach(function (name) {
        if (!known.hasOwnProperty(name)) console.warn('Polygem: config.json: unknown setting "' + name + '" ignored');
        else if (typeof config[name] !== 'string') console.warn('Polygem: config.json: "' + name + '" is not a string; ignored');
        else ENV[known[name]] = config[name];
      });
      if (!('server.baseUrl' in config)) console.log('Polygem: config.json names no score server; the leaderboard is off');
    })
    .catch(function (error) {
      console.warn('Polygem: config.json could not be read (' + error.message + '); the leaderboard is off');
    })
    .finally(function () { removeRunDependency('polygem-config'); });
});

Module.polygemStorage = {
  root: '/libsdl',
  database: 'polygem-data',
  files: 'files',  // object store: a file's full path -> its content (Uint8Array)
  db: null,
  copies: 0,    // writes that reached IndexedDB, for the page's tests
  pending: 0,   // writes handed to IndexedDB and not yet committed
  failures: 0,  // writes IndexedDB refused
  open: function () {
    var storage = Module.polygemStorage;
    return new Promise(function (resolve, reject) {
      if (!window.indexedDB) throw new Error('this browser has no IndexedDB');
      var request = indexedDB.open(storage.database, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(storage.files); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { reject(new Error('the storage is held by another tab of an older page')); };
    });
  },
  // Every kept file: [{path, contents}].
  readAll: function (db) {
    var storage = Module.polygemStorage;
    return new Promise(function (resolve, reject) {
      var files = [];
      var request = db.transaction([storage.files], 'readonly').objectStore(storage.files).openCursor();
      request.onsuccess = function () {
        var cursor = request.result;
        if (!cursor) return resolve(files);
        if (typeof cursor.key === 'string' && cursor.key.indexOf(storage.root + '/') === 0 && cursor.value instanceof Uint8Array)
          files.push({ path: cursor.key, contents: cursor.value });
        cursor.continue();
      };
      request.onerror = function () { reject(request.error); };
    });
  },
  // The files an earlier version of the page kept in a database named after the folder (one
  // record per path: {mode, contents}); none when there is no such database.
  readEarlierFolder: function () {
    var storage = Module.polygemStorage;
    if (!indexedDB.databases) return Promise.resolve([]);
    return indexedDB.databases().then(function (list) {
      if (!list.some(function (d) { return d.name === storage.root; })) return [];
      return new Promise(function (resolve) {
        var request = indexedDB.open(storage.root);
        request.onerror = function () { resolve([]); };
        request.onsuccess = function () {
          var db = request.result, files = [];
          if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return resolve([]); }
          var cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
          cursor.onsuccess = function () {
            var c = cursor.result;
            if (!c) { db.close(); return resolve(files); }
            if (c.value && c.value.contents && FS.isFile(c.value.mode)) files.push({ path: c.key, contents: new Uint8Array(c.value.contents) });
            c.continue();
          };
          cursor.onerror = function () { db.close(); resolve(files); };
        };
      });
    }).catch(function () { return []; });
  },
  // Puts one file's content, or (contents null) removes the path and everything under it, in a
  // transaction of its own, committed at once.
  put: function (path, contents) {
    var storage = Module.polygemStorage;
    var transaction;
    try {
      transaction = storage.db.transaction([storage.files], 'readwrite');
      var files = transaction.objectStore(storage.files);
      if (contents) {
        files.put(contents, path);
      } else {
        files.delete(path);
        files.delete(IDBKeyRange.bound(path + '/', path + '/\uffff'));
      }
    } catch (error) {
      storage.failures++;
      console.warn('Polygem: saving ' + path + ' to the browser storage failed (' + error + ')');
      return;
    }
    storage.pending++;
    transaction.oncomplete = function () {
      storage.pending--;
      storage.copies++;
    };
    transaction.onabort = function () {
      storage.pending--;
      storage.failures++;
      console.warn('Polygem: saving ' + path + ' to the browser storage failed (' + transaction.error + ')');
    };
    if (transaction.commit) transaction.commit();
  },
  // Writes the path's present state (its content, the files of a folder, or its absence) to
  // IndexedDB. The content is copied and the transaction made before this returns: a save made
  // in the page's unload handler is already in the browser's hands when the page goes.
  store: function (path) {
    var storage = Module.polygemStorage;
    if (path.indexOf(storage.root + '/') !== 0) return;  // outside the data folder: not kept
    if (!storage.db) {
      storage.failures++;
      console.warn('Polygem: the browser storage is not open; ' + path + ' is not kept');
      return;
    }
    var found = FS.analyzePath(path);
    if (!found.exists) return storage.put(path, null);
    var mode = FS.stat(path).mode;
    if (FS.isFile(mode)) return storage.put(path, FS.readFile(path));
    if (FS.isDir(mode)) {
      FS.readdir(path).forEach(function (name) {
        if (name !== '.' && name !== '..') storage.store(path + '/' + name);
      });
    }
  },
};
