// JavaScript the game's wasm calls by name. SDL's audio resumes the browser's audio context on
// the first touch and calls its callback through dynCall: both must be in the page.
mergeInto(LibraryManager.library, {
  gold_web_keep_audio__deps: ['$autoResumeAudioContext', '$dynCall'],
  gold_web_keep_audio: function () {},
});
