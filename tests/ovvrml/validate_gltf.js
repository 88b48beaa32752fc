// Runs the Khronos glTF validator over the files given after the folder
// that holds its npm package, one line per file on standard output:
//   FILE<TAB>errors<TAB>warnings<TAB>the first errors' codes and messages
// The tests read these lines; one process for many files keeps them fast.
'use strict';
const fs = require('fs');
const path = require('path');

const [moduleDir, ...files] = process.argv.slice(2);
const validator = require(path.join(moduleDir, 'node_modules', 'gltf-validator'));

async function validate(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 50,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (error, data) =>
          error ? reject(error.toString()) : resolve(new Uint8Array(data)));
      }),
  });
  const errors = report.issues.messages.filter((m) => m.severity === 0);
  const text = errors.slice(0, 5).map((m) => `${m.code} ${m.pointer || ''} ${m.message}`).join(' | ');
  return [file, report.issues.numErrors, report.issues.numWarnings, text].join('\t');
}

(async () => {
  for (const file of files) {
    try {
      console.log(await validate(file));
    } catch (error) {
      console.log([file, 1, 0, `the validator failed: ${error}`].join('\t'));
    }
  }
})();
