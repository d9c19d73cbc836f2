// What the converter calls in the worker: korvaneLineEnded, when the worker gave the module
// one, hears of each report line as it ends.
mergeInto(LibraryManager.library, {
  korvane_line_ended: function () {
    if (Module.korvaneLineEnded) Module.korvaneLineEnded();
  },
});
