// Under node the program sees the real environment (data directory, fonts, settings), as the
// native one does.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Object.assign(ENV, process.env);
}]);
