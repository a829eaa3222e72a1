// The page's side of the browser build (linked in with --pre-js).
//
// Saved progress: /save is a folder kept in the browser's persistent storage (IndexedDB). It is
// read in before the game starts, and written back whenever the game's store has committed
// (Module.cbPersistSaves, called by the game; a write asked for while one runs follows it).
// When the page is hidden or left the game flushes its store and the folder is written back.
// The game's command line comes from the page's address: ?arg=--scene&arg=LevelSelection.
Module.arguments = new URLSearchParams(location.search).getAll('arg');

Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  // Asks the browser to keep this page's storage when space runs short (it may say no).
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('saved-progress');
  FS.syncfs(true, function (err) {
    if (err) console.error('castlebright: the saved progress could not be read from the browser storage (' + err + ')');
    removeRunDependency('saved-progress');
  });
});

Module.cbPersistSaves = (function () {
  var writing = false, again = false;
  function write() {
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.error('castlebright: the saved progress could not be written to the browser storage (' + err + ')');
      if (again) { again = false; write(); }
    });
  }
  return function () { if (writing) again = true; else write(); };
})();

(function () {
  function leaving() {
    if (Module.calledRun && Module._cb_web_page_leaving) Module._cb_web_page_leaving();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
  window.addEventListener('pagehide', leaving);
})();
