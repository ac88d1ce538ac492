// Runs inside the game's script before it starts.
//
// The page's settings: config.json beside the page (written by `./run --web` or by whoever puts
// the site on a host) may name the score server. Each known entry becomes the environment
// variable the game's build settings read, so the same names work as on the desktop.
//
// The data folder (preferences, saved games, settings) lives in the browser's IndexedDB: it is
// mounted and filled before main runs, and each file the game changes is written back at once
// (Module.polygemStorage.store, called by the game for every changed path).
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  // SDL keeps the data folder under /libsdl (SDL_GetPrefPath).
  FS.mkdir(Module.polygemStorage.root);
  FS.mount(IDBFS, {}, Module.polygemStorage.root);
  addRunDependency('polygem-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Polygem: the saved data could not be read (' + error + '); starting fresh');
    removeRunDependency('polygem-storage');
  });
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
  copies: 0,    // writes that reached IndexedDB, for the page's tests
  pending: 0,   // writes handed to IndexedDB and not yet committed
  failures: 0,  // writes IndexedDB refused
  // Writes the path's present state (its content, or its absence when it is gone) and the folders
  // above it to IndexedDB, in the form IDBFS reads at the next start. The transaction is made and
  // committed before this returns: a save made in the page's unload handler is already in the
  // browser's hands when the page goes.
  store: function (path) {
    var storage = Module.polygemStorage;
    if (path.indexOf(storage.root + '/') !== 0) return;  // outside the data folder: not kept
    var db = IDBFS.dbs[storage.root];
    if (!db) {
      storage.failures++;
      console.warn('Polygem: the browser storage is not open; ' + path + ' is not kept');
      return;
    }
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (error) {
      storage.failures++;
      console.warn('Polygem: saving to the browser storage failed (' + error + ')');
      return;
    }
    var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
    var at = storage.root;
    path.slice(storage.root.length + 1).split('/').forEach(function (part) {
      at += '/' + part;
      var where = at;
      // Synchronous: the entry (with a copy of the content) is taken now.
      IDBFS.loadLocalEntry(where, function (error, entry) {
        if (error) files.delete(where);
        else files.put(entry, where);
      });
    });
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
};
