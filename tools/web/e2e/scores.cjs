// The score server for the web version's test: polygem-scores on a free loopback port, over a
// throw-away data folder (SQLite, its own certificate authority, fresh keys), allowing one page
// origin; and what a test needs around it: the page's config, the certificate's key for Chromium
// to trust, signed submissions of other players.
'use strict';
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const https = require('https');
const os = require('os');
const path = require('path');

const md5 = (text) => crypto.createHash('md5').update(text, 'utf8').digest('hex');

/// Starts `binary` allowing browsers on `origin`; resolves once it listens.
function startScores(binary, origin) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-scores-'));
  const key = crypto.randomBytes(16).toString('hex');
  const webKey = crypto.randomBytes(16).toString('hex');
  // Keys go in the server's own files (never on a command line).
  fs.writeFileSync(path.join(folder, 'key'), key + '\n', { mode: 0o600 });
  fs.writeFileSync(path.join(folder, 'web-key'), webKey + '\n', { mode: 0o600 });
  const server = spawn(binary, ['--data-dir', folder, '--host', '127.0.0.1', '--port', '0', '--cors-origin', origin],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  server.stderr.on('data', (chunk) => { log += chunk.toString(); });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('polygem-scores stopped (' + code + '): ' + log)));
    server.stdout.on('data', (chunk) => {
      log += chunk.toString();
      const m = /listening on (https:\/\/\S+)/.exec(log);
      if (!m) return;
      const ca = fs.readFileSync(path.join(folder, 'certs', 'ca.pem'));
      const certificate = new crypto.X509Certificate(fs.readFileSync(path.join(folder, 'certs', 'server.pem')));
      const spki = certificate.publicKey.export({ type: 'spki', format: 'der' });
      resolve({
        url: m[1],
        webKey,
        /// base64 SHA-256 of the server certificate's public key, as Chromium's
        /// --ignore-certificate-errors-spki-list takes it: that key alone is trusted.
        spkiHash: crypto.createHash('sha256').update(spki).digest('base64'),
        log: () => log,
        /// A submission signed with the game's own key, as another player's phone sends it.
        /// `mode` (8, 9, 10 or 11) goes after the signature, as the game sends it.
        submit: (device, score, name, mode) => get(m[1] + 'addcol?device_id=' + encodeURIComponent(device) + '&score=' + score +
          '&player_name=' + encodeURIComponent(name) + '&hash=' + md5(device + score + name + key) +
          (mode ? '&mode=' + mode : ''), ca),
        stop: () => new Promise((done) => {
          server.removeAllListeners('exit');
          server.once('exit', () => {
            fs.rmSync(folder, { recursive: true, force: true });
            done();
          });
          server.kill('SIGTERM');
        }),
      });
    });
  });
}

function get(url, ca) {
  return new Promise((resolve, reject) => {
    https.get(url, { ca }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    }).on('error', reject);
  });
}

module.exports = { startScores };
