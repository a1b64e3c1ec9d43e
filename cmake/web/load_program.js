// The program's module, compiled by start_program.js while the page was
// read, instantiated with the imports of this script.
Module["instantiateWasm"] = function (imports, receive) {
  turbcalcProgram
    .then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        receive(instance, module);
      });
    })
    .catch(function (error) {
      err("the program could not be started: " + error);
    });
  return {};
};
