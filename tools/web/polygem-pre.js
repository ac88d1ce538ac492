// Runs inside the game's script before it starts. The data folder (preferences, saved games,
// settings) lives in the browser's IndexedDB: it is mounted and filled before main runs, and
// copied back each time the game changes a file (Module.polygemStorage.sync, called by the game).
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  // SDL keeps the data folder under /libsdl (SDL_GetPrefPath).
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('polygem-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Polygem: the saved data could not be read (' + error + '); starting fresh');
    removeRunDependency('polygem-storage');
  });
});

Module.polygemStorage = {
  busy: false,   // a copy is running
  again: false,  // a change came during it: copy once more afterwards
  copies: 0,     // copies finished, for the page's tests
  sync: function () {
    var storage = Module.polygemStorage;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (error) {
      storage.busy = false;
      if (error) console.warn('Polygem: saving to the browser storage failed (' + error + ')');
      else storage.copies++;
      if (storage.again) {
        storage.again = false;
        storage.sync();
      }
    });
  },
};
