// Runs before the game's main: the player's files come back from IndexedDB first. (Sound starts
// on the first touch: SDL's audio resumes the browser's audio context then.)
Module.goldStorage = {busy: false, wanted: 0};
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const home = '/home/web_user';
  try { FS.mkdir(home); } catch (e) { /* the runtime made it */ }
  FS.mount(IDBFS, {}, home);
  addRunDependency('goldroad-storage');
  FS.syncfs(true, (err) => {
    if (err) console.error('storage: could not read the saved files from IndexedDB: ' + err);
    removeRunDependency('goldroad-storage');
  });
});

