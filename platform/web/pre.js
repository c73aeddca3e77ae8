// Runs before the program starts: the files it expects beside itself, its
// lasting storage, and the page's hides that the game pauses on.

// The two music modules lie beside the program as they do on the desktop:
// fetched from the page's folder into the program's folder. One that cannot
// be fetched is missing, and the game plays on without that music.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  ['intro.xm', 'game.xm'].forEach(function(name) {
    FS.createPreloadedFile('/', name, name, true, false);
  });
});

// The data folder (where the desktop keeps it, under the home folder) lives
// in the page's IndexedDB: read back before the program starts, copied into
// after each save. Where the browser keeps no storage (a private window that
// refuses it), the game starts with the defaults and saves for this visit.
Module.skywardDataFolder = '/home/web_user/.local/share/skyward';
Module.preRun.push(function() {
  var folder = Module.skywardDataFolder;
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('skyward-storage');
  FS.syncfs(true, function(error) {
    if (error) console.warn('skyward: the browser storage could not be read: ' + error);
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
